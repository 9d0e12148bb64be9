// The time of day, as the program reads it: advancing in whole timer ticks.
#pragma once

#include <cstdint>

#include "services/machine.h"

namespace polvane {

// PC timer figures: the input clock and the ticks of the system clock.
inline constexpr double kTimerInputHz = 1193180.0;
// The note player's timer runs at the input clock over 2048.
inline constexpr double kPlayerTickUs = 2048.0 / kTimerInputHz * 1e6;
inline constexpr std::int64_t kTicksDivisor = 65536;
inline constexpr double kDaySeconds = 86'400.0;
inline constexpr std::int64_t kDayUs = 86'400'000'000;

// Seconds since midnight, 0 <= t < 86 400, in steps of one system tick.
// Each program's own: defined in services/polvane/ and in services/polvane386/.
double time_of_day(Machine& machine);

// System ticks since midnight at host time `now_us` (local, may pass a day).
std::int64_t ticks_since_midnight(std::int64_t now_us);

// Blocks until the host clock reaches `when_us`, taking key events meanwhile.
void wait_until(Machine& machine, std::int64_t when_us);

// Host time at which the next system tick after `now_us` begins.
std::int64_t next_tick_us(std::int64_t now_us);

}  // namespace polvane
