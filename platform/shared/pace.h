// A pace for the passes: at most so many a second, for a person to watch the
// line straighten. The same words on the desktop's command line and the
// recorder's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace polvane {

inline constexpr int kLargestPace = 100'000;

// "max" is 0, as fast as the machine allows; else passes a second, 1 to kLargestPace.
std::optional<int> parse_pace(std::string_view text);

// The paces that are a number, as the help and the refusals name them: "1 to 100000".
std::string pace_range_text();

// When each pass may begin, at most `pace` a second.
struct PassClock {
  int pace = 0;  // 0: as fast as the machine allows
  std::int64_t next_us = 0;
};

// At the poll after a pass, at `now_us`: when the next pass may begin. One
// period after the one before, or one period from now when the passes fell
// behind (the first pass of a count, a long pass, a hidden window), which
// starts the pace anew: every pass takes at least one period.
std::int64_t next_pass_due_us(PassClock& clock, std::int64_t now_us);

}  // namespace polvane
