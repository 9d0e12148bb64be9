// The pace of the passes: when each may begin.
#include "platform/shared/pace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace polvane {
namespace {

// Polls at the times given, each answered with when the next pass may begin.
std::vector<std::int64_t> dues_at(int pace, const std::vector<std::int64_t>& polls_us) {
  PassClock clock{pace};
  std::vector<std::int64_t> dues;
  for (const std::int64_t now_us : polls_us) dues.push_back(next_pass_due_us(clock, now_us));
  return dues;
}

TEST(Pace, EveryPassTakesAtLeastAPeriod) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> polls_us;
    std::vector<std::int64_t> dues_us;
  };
  // 10 a second: a period of 100 ms.
  const Case cases[] = {
      // A count's first pass began no later than its poll: the second waits a whole period.
      {"the first poll of a count", {5'000'000}, {5'100'000}},
      {"passes on time", {5'000'000, 5'100'010, 5'200'010}, {5'100'000, 5'200'000, 5'300'000}},
      // A little late, the next is due at once, and the pace holds over the passes.
      {"a pass a little late", {5'000'000, 5'250'000, 5'250'010}, {5'100'000, 5'200'000, 5'300'000}},
      // Behind by more than a period (a long pass, a hidden window): the pace starts anew.
      {"a long stall", {5'000'000, 5'100'000, 9'000'000}, {5'100'000, 5'200'000, 9'100'000}},
  };
  for (const Case& c : cases) EXPECT_EQ(dues_at(10, c.polls_us), c.dues_us) << c.name;
}

// The help and the refusals name the paces parse_pace takes, and no others.
TEST(Pace, TheRangeNamedIsTheRangeTaken) {
  const std::string range = pace_range_text();
  ASSERT_TRUE(range.starts_with("1 to ")) << range;
  const std::string largest = range.substr(5);
  const int after_largest = std::stoi(largest) + 1;
  struct Case {
    std::string text;
    std::optional<int> pace;
  };
  const Case cases[] = {
      {"max", 0},
      {"1", 1},
      {largest, after_largest - 1},
      {"0", std::nullopt},
      {std::to_string(after_largest), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_pace(c.text), c.pace) << c.text;
}

}  // namespace
}  // namespace polvane
