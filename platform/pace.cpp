/*
 * Reads a pace as the word max or as a whole decimal number within the limits, and refuses
 * anything else.
 */
#include "platform/pace.h"

#include <charconv>

namespace polvane {

std::optional<int> parse_pace(std::string_view text) {
  if (text == "max") return 0;
  int pace = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, pace);
  // "60x" stops before the end and is refused; so is "0", which leaves 0 to mean max alone.
  if (error != std::errc{} || stop != end || pace < 1 || pace > kLargestPace) return std::nullopt;
  return pace;
}

}  // namespace polvane
