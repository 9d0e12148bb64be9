// polvane reads the operating system's time of day: hours, minutes, seconds
// and hundredths, which the system derives from its timer tick.
#include "services/clock.h"

namespace polvane {

double time_of_day(Machine& machine) {
  const std::int64_t ticks = ticks_since_midnight(machine.platform.now_us());
  const std::int64_t hundredths = ticks * kTicksDivisor * 100 / static_cast<std::int64_t>(kTimerInputHz);
  const std::int64_t hours = hundredths / 360'000, minutes = hundredths / 6'000 % 60;
  const std::int64_t seconds = hundredths / 100 % 60, rest = hundredths % 100;
  const std::int64_t total = ((60 * hours + minutes) * 60 + seconds) * 100 + rest;
  // Below 2^24, so exact in single precision; one correctly rounded division.
  return static_cast<double>(static_cast<float>(total) / 100.0f);
}

}  // namespace polvane
