// The time of day and the random numbers, bit for bit.
#include <gtest/gtest.h>

#include <vector>

#include "services/clock.h"
#include "services/random.h"
#include "tests/support/machine_fixture.h"

namespace polvane {
namespace {

using testing::is_polvane;

std::vector<double> first_three(Machine& machine) {
  return {next_random(machine), next_random(machine), next_random(machine)};
}

TEST(Random, UnseededSequence) {
  testing::TestMachine test;
  const std::vector<double> expected =
      is_polvane() ? std::vector<double>{0.7055475115776062, 0.5334240198135376, 0.5795186161994934}
                   : std::vector<double>{0.9686200609430671, 0.20171141158789396, 0.519515969324857};
  EXPECT_EQ(first_three(*test.machine), expected);
}

TEST(Random, SeededSequences) {
  struct Case {
    double seed;
    std::vector<double> polvane, polvane386;
  };
  const Case cases[] = {
      {36000.5,
       {0.2843591570854187, 0.7501140832901001, 0.07007342576980591},
       {0.9140798151493073, 0.26501754065975547, 0.5016790996305645}},
      {1.0, {}, {0.240234375, 0.2325518145225942, 0.8669078419916332}},
      {0.0, {0.7641412615776062, 0.3576427698135376, 0.10686236619949341}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<double>& expected = is_polvane() ? c.polvane : c.polvane386;
    if (expected.empty()) continue;
    testing::TestMachine test;
    seed_random(*test.machine, c.seed);
    EXPECT_EQ(first_three(*test.machine), expected) << c.seed;
  }
}

TEST(Random, ValuesStayBelowOne) {
  testing::TestMachine test;
  seed_random(*test.machine, 12345.25);
  for (int i = 0; i < 100'000; ++i) {
    const double r = next_random(*test.machine);
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
}

// polvane reads the system's hundredths, in single precision; polvane386
// multiplies the tick count by 0.054925493... s in 64-bit mantissas. Each read
// of the time costs the headless clock its microsecond first.
TEST(Clock, TimeOfDayAdvancesInWholeTicks) {
  testing::TestMachine test{HeadlessPlatform(36'000'500'000)};  // 10:00:00.5
  // Tick 655 442 began at 36 000.4701 s; the system shows it as 10:00:00.47.
  const double expected = is_polvane() ? 36000.46875 : 36000.47512697162;
  EXPECT_EQ(time_of_day(*test.machine), expected);
  // Within the same tick the value does not move.
  test.platform.advance_to(36'000'520'000);
  EXPECT_EQ(time_of_day(*test.machine), expected);
  // Tick 655 443 began at 36 000.5316 s: 10:00:00.53, or 655 443 ticks.
  test.platform.advance_to(36'000'540'000);
  EXPECT_EQ(time_of_day(*test.machine), is_polvane() ? 36000.53125 : 36000.53005246484);
}

TEST(Clock, WrapsAtMidnight) {
  testing::TestMachine test;
  // A second into the next day: tick 18, 0.98 s on the system's clock.
  test.platform.advance_to(kDayUs + 1'000'000);
  EXPECT_EQ(time_of_day(*test.machine), is_polvane() ? 0.9800000190734863 : 0.9886588779563854);
  // The day's last microsecond lies in its short last tick, 1 573 040: 23:59:59.99.
  test.platform.advance_to(2 * kDayUs - 1 - kClockReadCostUs);
  const double last = time_of_day(*test.machine);
  EXPECT_EQ(last, is_polvane() ? 86399.9921875 : 86399.99785447292);
  EXPECT_LT(last, 86'400.0);
}

}  // namespace
}  // namespace polvane
