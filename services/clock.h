// The time of day, as the program reads it: advancing in whole timer ticks.
#pragma once

#include <cstdint>

#include "platform/pc_timer.h"
#include "services/machine.h"

namespace polvane {

// The note player's timer runs at the input clock over 2048.
inline constexpr double kPlayerTickUs = 2048.0 / kTimerInputHz * 1e6;
inline constexpr double kDaySeconds = 86'400.0;

// Seconds since midnight, 0 <= t < 86 400, in steps of one system tick.
// Each program's own: defined in services/polvane/ and in services/polvane386/.
double time_of_day(Machine& machine);

// Blocks until the host clock reaches `when_us`, taking key events meanwhile.
void wait_until(Machine& machine, std::int64_t when_us);

}  // namespace polvane
