// Reals with 64-bit mantissas, against exact fractions.
#include "services/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace polvane {
namespace {

// Where the host's long double has 64 mantissa bits it is the reference.
bool host_has_extended() { return std::numeric_limits<long double>::digits == 64; }

// The value is the mantissa times 2 to the exponent. The cast is exact only where long double
// keeps 64 bits, so the test that uses this skips other hosts.
long double as_long_double(Extended value) {
  return std::ldexp(static_cast<long double>(value.mantissa), value.exponent);
}

TEST(Extended, IntegersAndExactValues) {
  EXPECT_EQ(to_integer(extended_from_integer(0)), 0);
  EXPECT_EQ(to_integer(extended_from_integer(12345)), 12345);
  EXPECT_EQ(to_double(extended_divide(1, 4)), 0.25);
  EXPECT_EQ(to_double(extended_add(extended_divide(1, 2), 10)), 10.5);
  // A double's 53 bits fit in the 64-bit mantissa, so the way there and back loses nothing.
  EXPECT_EQ(to_double(extended_from_double(0.05492549321979919)), 0.05492549321979919);
}

TEST(Extended, RoundingToAnIntegerGoesToTheEvenNeighbourAtHalves) {
  // 255/2 is 127.5 and goes up to 128, 725/2 is 362.5 and goes down to 362; the thirds are no
  // halves and go to the nearest integer.
  const std::pair<std::pair<std::uint32_t, std::uint32_t>, std::int64_t> cases[] = {
      {{255, 2}, 128}, {{725, 2}, 362}, {{325, 2}, 162}, {{1, 2}, 0}, {{3, 2}, 2}, {{1, 3}, 0}, {{2, 3}, 1}};
  for (const auto& [fraction, expected] : cases) {
    EXPECT_EQ(to_integer(extended_divide(fraction.first, fraction.second)), expected)
        << fraction.first << "/" << fraction.second;
  }
}

TEST(Extended, MatchesTheHostsExtendedPrecision) {
  if (!host_has_extended()) GTEST_SKIP() << "long double is not 64-bit-mantissa here";
  std::mt19937 random(11);
  std::uniform_int_distribution<std::uint32_t> small(0, 40'000), factor(1, 100'000);
  for (int i = 0; i < 100'000; ++i) {
    // The draw may be 0, which suits a numerator; the divisor gets 1 added and so runs from 1 to
    // 40'001.
    const std::uint32_t numerator = small(random), divisor = small(random) + 1, times = factor(random),
                        plus = small(random);
    // Being volatile, each result is stored as a long double before the next step uses it, so the
    // reference rounds after the division, the product and the sum in turn.
    volatile long double quotient = static_cast<long double>(numerator) / divisor;
    ASSERT_EQ(as_long_double(extended_divide(numerator, divisor)), quotient);
    volatile long double product = quotient * times;
    const Extended ours = extended_multiply(extended_divide(numerator, divisor), times);
    ASSERT_EQ(as_long_double(ours), product);
    volatile long double sum = product + plus;
    ASSERT_EQ(as_long_double(extended_add(ours, plus)), sum)
        << numerator << "/" << divisor << "*" << times << "+" << plus;
  }
}

}  // namespace
}  // namespace polvane
