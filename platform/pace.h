// A pace for the passes: at most so many a second, for a person to watch the
// line straighten. The same words on the desktop's command line and the
// recorder's.
#pragma once

#include <optional>
#include <string_view>

namespace polvane {

inline constexpr int kLargestPace = 100'000;

// "max" is 0, as fast as the machine allows; else passes a second, 1 to kLargestPace.
std::optional<int> parse_pace(std::string_view text);

}  // namespace polvane
