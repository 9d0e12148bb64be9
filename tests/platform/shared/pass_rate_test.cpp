// The passes a second as the page is told them: over the last ten seconds, and again only when moved.
#include "platform/shared/pass_rate.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace polvane {
namespace {

struct Pass {
  std::uint64_t passes;
  std::int64_t at_us;
};

std::vector<std::optional<double>> told_at(const std::vector<Pass>& passes) {
  PassRate rate;
  std::vector<std::optional<double>> told;
  for (const Pass& pass : passes) told.push_back(rate_to_tell(rate, pass.passes, pass.at_us));
  return told;
}

TEST(PassRate, ToldOverTheLastSecondsAndOnlyWhenMoved) {
  const std::nullopt_t none = std::nullopt;
  struct Case {
    const char* name;
    std::vector<Pass> passes;
    std::vector<std::optional<double>> told;
  };
  const Case cases[] = {
      {"nothing before a second has passed", {{0, 0}, {500, 500'000}, {999, 999'999}}, {none, none, none}},
      {"the first second's", {{0, 0}, {1000, 1'000'000}}, {none, 1000.0}},
      // 1000, then 1090 over two seconds: within a tenth of what was told.
      {"a steady rate told once", {{0, 0}, {1000, 1'000'000}, {2180, 2'000'000}}, {none, 1000.0, none}},
      {"a rate moved by more than a tenth", {{0, 0}, {1000, 1'000'000}, {2400, 2'000'000}}, {none, 1000.0, 1200.0}},
      // Over the last ten seconds: 1000 a second, then none. By the eleventh second a tenth of the span has
      // none (900, moved by no more than a tenth), by the twelfth a fifth.
      {"counted over ten seconds",
       {{0, 0},
        {1000, 1'000'000},
        {2000, 2'000'000},
        {3000, 3'000'000},
        {4000, 4'000'000},
        {5000, 5'000'000},
        {6000, 6'000'000},
        {7000, 7'000'000},
        {8000, 8'000'000},
        {9000, 9'000'000},
        {10000, 10'000'000},
        {10000, 11'000'000},
        {10000, 12'000'000}},
       {none, 1000.0, none, none, none, none, none, none, none, none, none, none, 800.0}},
      // Readings a second apart at the least: a pass between two does not count as one.
      {"a pass within the second", {{0, 0}, {600, 600'000}, {1500, 1'500'000}}, {none, none, 1000.0}},
      {"the passes falling, told as they fall",
       {{0, 0}, {1000, 1'000'000}, {1000, 2'000'000}, {1000, 3'000'000}, {1000, 4'000'000}},
       {none, 1000.0, 500.0, 1000.0 / 3, 250.0}},
  };
  for (const Case& c : cases) EXPECT_EQ(told_at(c.passes), c.told) << c.name;
}

TEST(PassRate, StoppedPassesBeginAfresh) {
  PassRate rate;
  EXPECT_FALSE(passes_stopped(rate)) << "none told yet";
  rate_to_tell(rate, 0, 0);
  EXPECT_EQ(rate_to_tell(rate, 1000, 1'000'000), 1000.0);
  EXPECT_TRUE(passes_stopped(rate)) << "one was told";
  // The same rate again is told again: the page showed none meanwhile.
  EXPECT_EQ(rate_to_tell(rate, 5000, 9'000'000), std::nullopt);
  EXPECT_EQ(rate_to_tell(rate, 6000, 10'000'000), 1000.0);
}

}  // namespace
}  // namespace polvane
