#include "services/tone.h"

#include "services/clock.h"

namespace polvane {
namespace {

// A PC's refusal beep: the timer's divisor 1331 (about 896 Hz), an eighth of a second.
constexpr double kBeepHz = kTimerInputHz / 1331.0;
constexpr double kBeepUs = 125'000.0;

}  // namespace

void beep(Machine& machine) {
  machine.platform.play_note(kBeepHz, kBeepUs, 0.0);
  const std::int64_t end_us = machine.platform.now_us() + static_cast<std::int64_t>(kBeepUs);
  if (end_us > machine.tone.sound_end_us) machine.tone.sound_end_us = end_us;
}

void wait_sound_finished(Machine& machine) { wait_until(machine, machine.tone.sound_end_us); }

}  // namespace polvane
