// Decimal numbers as typed, rounded to integers exactly.
#include "services/decimal.h"

#include <gtest/gtest.h>

#include <cstddef>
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
  // Halves go to the even neighbour: 25e-1 is 2.5 and gives 2, 35e-1 is 3.5 and gives 4, and
  // 32767.5 gives 32768.
  const Case cases[] = {{25, -1, false, 2}, {35, -1, false, 4},         {25, -1, true, -2},
                        {5, -1, false, 0},  {327675, -1, false, 32768}, {1, 18, false, 1'000'000'000'000'000'000},
                        {7, -30, false, 0}};
  for (const Case& c : cases) {
    const DecimalNumber number{c.negative, c.digits, c.exponent, 0, true};
    EXPECT_EQ(round_to_integer(number, INT64_MAX), c.expected) << c.digits << "e" << c.exponent;
  }
  // The second argument bounds the result: 32768 is one past 32767, and 1e19 is past INT64_MAX,
  // about 9.2e18, so neither has a value.
  EXPECT_FALSE(round_to_integer({false, 32768, 0, 0, true}, 32767).has_value());
  EXPECT_FALSE(round_to_integer({false, 1, 19, 0, true}, INT64_MAX).has_value());
  // A negative exponent alone does not make a number fractional: 1200e-2 is exactly 12, while
  // 1201e-2 is 12.01.
  EXPECT_TRUE(is_integral({false, 1200, -2, 0, true}));
  EXPECT_FALSE(is_integral({false, 1201, -2, 0, true}));
}

// Where a number ends and how far its exponent goes depend on the syntax;
// small limits make the clamps show in short texts.
TEST(Decimal, ScansBySyntax) {
  constexpr DecimalSyntax kBlanksSkipped{.skipped = " ", .typed_exponent_limit = 99'999, .exponent_limit = 99'999};
  constexpr DecimalSyntax kSmallLimits{.skipped = "", .typed_exponent_limit = 50, .exponent_limit = 60};
  struct Case {
    const char* text;
    const DecimalSyntax& syntax;
    bool negative;
    std::uint64_t digits;
    int exponent;
    std::size_t end;
  };
  // The exponent is the typed one less the digits after the point: 12.5E-1 gives 125 and -1 - 1 =
  // -2. A typed 99 is cut to 50 by the first limit; -50 less 11 places is -61, cut to -60 by the
  // second. Where blanks are not skipped, one ends the number, even right after the sign.
  const Case cases[] = {
      {"- 1 2 . 5 E - 1 x", kBlanksSkipped, true, 125, -2, 16},
      {"- 1", kSmallLimits, true, 0, 0, 1},
      {"12 3", kSmallLimits, false, 12, 0, 2},
      {"5E+x", kSmallLimits, false, 5, 0, 3},
      {"1E99", kSmallLimits, false, 1, 50, 4},
      {"0.00000000001E-50", kSmallLimits, false, 1, -60, 17},
  };
  for (const Case& c : cases) {
    std::size_t at = 0;
    const DecimalNumber number = scan_decimal(c.text, at, c.syntax);
    EXPECT_EQ(number.negative, c.negative) << c.text;
    EXPECT_EQ(number.digits, c.digits) << c.text;
    EXPECT_EQ(number.exponent, c.exponent) << c.text;
    EXPECT_EQ(at, c.end) << c.text;
  }
}

}  // namespace
}  // namespace polvane
