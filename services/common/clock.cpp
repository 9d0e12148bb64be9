#include "services/clock.h"

#include "services/keyboard.h"

namespace polvane {

std::int64_t ticks_since_midnight(std::int64_t now_us) {
  const std::int64_t since_midnight_us = now_us % kDayUs;
  return since_midnight_us * static_cast<std::int64_t>(kTimerInputHz) / (kTicksDivisor * 1'000'000);
}

std::int64_t next_tick_us(std::int64_t now_us) {
  const std::int64_t midnight_us = now_us - now_us % kDayUs;
  const std::int64_t numerator = (ticks_since_midnight(now_us) + 1) * kTicksDivisor * 1'000'000;
  const auto input_hz = static_cast<std::int64_t>(kTimerInputHz);
  return midnight_us + (numerator + input_hz - 1) / input_hz;
}

void wait_until(Machine& machine, std::int64_t when_us) {
  while (machine.platform.now_us() < when_us) {
    machine.platform.wait_for_key_event(when_us);
    take_key_events(machine);
  }
}

}  // namespace polvane
