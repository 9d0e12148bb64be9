#include "platform/shared/pace.h"

#include <charconv>

namespace polvane {

std::optional<int> parse_pace(std::string_view text) {
  if (text == "max") return 0;
  int pace = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, pace);
  if (error != std::errc{} || stop != end || pace < 1 || pace > kLargestPace) return std::nullopt;
  return pace;
}

std::string pace_range_text() { return "1 to " + std::to_string(kLargestPace); }

std::int64_t next_pass_due_us(PassClock& clock, std::int64_t now_us) {
  const std::int64_t period_us = (1'000'000 + clock.pace / 2) / clock.pace;
  // The pass just made began no later than now: the next waits a whole period from here,
  // so that no two passes run back to back, the first two of a count among them.
  if (clock.next_us < now_us - period_us) clock.next_us = now_us + period_us;
  const std::int64_t due_us = clock.next_us;
  clock.next_us += period_us;
  return due_us;
}

}  // namespace polvane
