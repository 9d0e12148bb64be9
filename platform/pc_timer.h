// The PC's timer, as its BIOS counts the time of day: the input clock
// divided down to a system tick some 18.2 times a second, counted from
// midnight. The program reads its time in these ticks; a host that stands in
// for the timer reckons with them too.
#pragma once

#include <cstdint>

namespace polvane {

inline constexpr double kTimerInputHz = 1193180.0;
inline constexpr std::int64_t kTicksDivisor = 65536;
inline constexpr std::int64_t kDayUs = 86'400'000'000;

// System ticks since midnight at host time `now_us` (local, may pass a day).
inline std::int64_t ticks_since_midnight(std::int64_t now_us) {
  const std::int64_t since_midnight_us = now_us % kDayUs;
  return since_midnight_us * static_cast<std::int64_t>(kTimerInputHz) / (kTicksDivisor * 1'000'000);
}

// Host time at which the system tick `ticks` after the midnight `midnight_us` begins.
inline std::int64_t tick_begins_us(std::int64_t midnight_us, std::int64_t ticks) {
  const auto input_hz = static_cast<std::int64_t>(kTimerInputHz);
  return midnight_us + (ticks * kTicksDivisor * 1'000'000 + input_hz - 1) / input_hz;
}

// Host time at which the system tick `now_us` falls in began, and the next one begins.
inline std::int64_t this_tick_us(std::int64_t now_us) {
  return tick_begins_us(now_us - now_us % kDayUs, ticks_since_midnight(now_us));
}
inline std::int64_t next_tick_us(std::int64_t now_us) {
  return tick_begins_us(now_us - now_us % kDayUs, ticks_since_midnight(now_us) + 1);
}

}  // namespace polvane
