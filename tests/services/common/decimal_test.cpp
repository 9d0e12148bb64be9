// Decimal numbers as typed, rounded to integers exactly.
#include "services/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace polvane {
namespace {

TEST(Decimal, RoundsExactly) {
  struct Case {
    std::uint64_t digits;
    int exponent;
    bool negative;
    std::int64_t expected;
  };
  const Case cases[] = {{25, -1, false, 2}, {35, -1, false, 4},         {25, -1, true, -2},
                        {5, -1, false, 0},  {327675, -1, false, 32768}, {1, 18, false, 1'000'000'000'000'000'000},
                        {7, -30, false, 0}};
  for (const Case& c : cases) {
    const DecimalNumber number{c.negative, c.digits, c.exponent, 0, true};
    EXPECT_EQ(round_to_integer(number, INT64_MAX), c.expected) << c.digits << "e" << c.exponent;
  }
  EXPECT_FALSE(round_to_integer({false, 32768, 0, 0, true}, 32767).has_value());
  EXPECT_FALSE(round_to_integer({false, 1, 19, 0, true}, INT64_MAX).has_value());
  EXPECT_TRUE(is_integral({false, 1200, -2, 0, true}));
  EXPECT_FALSE(is_integral({false, 1201, -2, 0, true}));
}

}  // namespace
}  // namespace polvane
