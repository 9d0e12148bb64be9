// What each call costs on a clock that keeps its own time rather than the
// host's, standing for the work between calls: the headless machine's, and a
// page's run typed from a link until its polylines are seeded. Charged the
// same way by both, the two clocks read the same times, and the same keys
// draw the same polylines.
#pragma once

#include <cstdint>

namespace polvane {

inline constexpr std::int64_t kClockReadCostUs = 1;
inline constexpr std::int64_t kEventCheckCostUs = 64;
inline constexpr std::int64_t kPollCostUs = 1;

}  // namespace polvane
