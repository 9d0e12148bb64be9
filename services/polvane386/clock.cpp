// polvane386 reads the timer tick count since midnight and turns it into
// seconds in 64-bit-mantissa arithmetic.
#include "services/clock.h"

#include "services/extended.h"

namespace polvane {

double time_of_day(Machine& machine) {
  static const Extended kSecondsPerTick = extended_from_double(kTicksDivisor / kTimerInputHz);
  const auto ticks = static_cast<std::uint64_t>(ticks_since_midnight(machine.platform.now_us()));
  return to_double(extended_multiply(extended_from_integer(ticks), kSecondsPerTick));
}

}  // namespace polvane
