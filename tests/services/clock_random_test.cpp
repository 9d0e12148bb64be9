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

TEST(Clock, TimeOfDayAdvancesInWholeTicks) {
  testing::TestMachine test{HeadlessPlatform(36'000'500'000)};  // 10:00:00.5
  // Tick 655 442 began at 36 000.4701 s; the system shows it as 10:00:00.47.
  const double expected = is_polvane() ? 36000.46875 : 36000.47512697162;
  EXPECT_EQ(time_of_day(*test.machine), expected);
  // Within the same tick the value does not move; the next tick moves it by about 55 ms.
  test.platform.advance_to(36'000'520'000);
  EXPECT_EQ(time_of_day(*test.machine), expected);
  test.platform.advance_to(36'000'540'000);  // tick 655 443 began at 36 000.5316 s
  EXPECT_NEAR(time_of_day(*test.machine) - expected, 0.0549, 0.011);
}

TEST(Clock, WrapsAtMidnight) {
  testing::TestMachine test;
  test.platform.advance_to(kDayUs + 1'000'000);
  EXPECT_NEAR(time_of_day(*test.machine), 1.0, 0.06);
  test.platform.advance_to(2 * kDayUs - 1);
  EXPECT_LT(time_of_day(*test.machine), 86'400.0);
}

}  // namespace
}  // namespace polvane
