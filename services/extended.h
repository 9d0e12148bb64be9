// Reals with a 64-bit mantissa, each operation rounded to nearest (ties to
// even), computed in integers so every host gets the same bits: the rows of
// a polyline and the tick clock depend on that precision, and on some hosts
// `long double` is only a double.
#pragma once

#include <cstdint>

namespace polvane {

// mantissa * 2^exponent; the mantissa has its top bit set unless the value is 0.
// Only non-negative values are needed.
struct Extended {
  std::uint64_t mantissa = 0;
  int exponent = 0;
};

Extended extended_from_integer(std::uint64_t value);
// Exact quotient rounded once; both operands below 2^31, divisor not 0.
Extended extended_divide(std::uint32_t numerator, std::uint32_t divisor);
Extended extended_multiply(Extended a, std::uint32_t factor);
Extended extended_multiply(Extended a, Extended b);
Extended extended_add(Extended a, std::uint32_t addend);
// The widening of a double's bits; the double must be finite and >= 0.
Extended extended_from_double(double value);

// Each to the nearest, halves to even.
std::int64_t to_integer(Extended value);
double to_double(Extended value);

}  // namespace polvane
