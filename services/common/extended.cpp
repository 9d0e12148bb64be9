/*
 * Computes with non-negative numbers of the form mantissa * 2^exponent, with a 64-bit mantissa, in
 * integer arithmetic. Products, quotients and sums are first formed in a 128-bit Wide, and a
 * sticky flag records whether non-zero bits were lost below it. round_to_extended then rounds
 * once, to the nearest with halves to even, and shifts the mantissa until its top bit is set; zero
 * has mantissa 0. The other functions rely on that normal form, and to_integer and to_double round
 * again on the way out.
 */
#include "services/extended.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace polvane {
namespace {

// Just enough of a 128-bit unsigned integer for exact products and quotients.
struct Wide {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

// Zero has length 0, because countl_zero of a 64-bit zero is 64.
int bit_length(Wide w) {
  if (w.high != 0) return 128 - std::countl_zero(w.high);
  return 64 - std::countl_zero(w.low);
}

Wide shift_left(Wide w, int n) {
  // Handled apart because the last line would shift by 64 - 0, and shifting a 64-bit value by 64
  // is undefined.
  if (n == 0) return w;
  if (n >= 64) return {w.low << (n - 64), 0};
  return {(w.high << n) | (w.low >> (64 - n)), w.low << n};
}

// Shifts right and reports whether any 1 bit fell off.
Wide shift_right(Wide w, int n, bool& sticky) {
  if (n == 0) return w;
  if (n >= 128) {
    sticky = sticky || w.high != 0 || w.low != 0;
    return {};
  }
  if (n >= 64) {
    const int m = n - 64;
    sticky = sticky || w.low != 0 || (m != 0 && (w.high << (64 - m)) != 0);
    return {0, m == 0 ? w.high : w.high >> m};
  }
  sticky = sticky || (w.low << (64 - n)) != 0;
  return {w.high >> n, (w.low >> n) | (w.high << (64 - n))};
}

Wide add(Wide a, Wide b) {
  Wide sum{a.high + b.high, a.low + b.low};
  // Unsigned addition wraps, so a sum smaller than an operand means a carry out of the low half.
  if (sum.low < a.low) ++sum.high;
  return sum;
}

Wide multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_lo = a & 0xFFFF'FFFFu, a_hi = a >> 32;
  const std::uint64_t b_lo = b & 0xFFFF'FFFFu, b_hi = b >> 32;
  const std::uint64_t lo_lo = a_lo * b_lo, hi_lo = a_hi * b_lo, lo_hi = a_lo * b_hi, hi_hi = a_hi * b_hi;
  // This cannot overflow: two terms of at most 2^32 - 1 and a product of at most (2^32 - 1)^2 add
  // up to at most 2^64 - 1.
  const std::uint64_t middle = (lo_lo >> 32) + (hi_lo & 0xFFFF'FFFFu) + lo_hi;
  return {hi_hi + (hi_lo >> 32) + (middle >> 32), (middle << 32) | (lo_lo & 0xFFFF'FFFFu)};
}

// value * 2^exponent, with `sticky` standing for bits below value's last one.
Extended round_to_extended(Wide value, int exponent, bool sticky) {
  const int length = bit_length(value);
  if (length == 0) return {};
  if (length <= 64) {
    // A value this short is kept exactly, with no guard bit to weigh lost bits against, so callers
    // with a sticky remainder must bring more than 64 bits.
    assert(!sticky);
    const int shift = 64 - length;
    return {shift_left(value, shift).low, exponent - shift};
  }
  const int drop = length - 64;
  bool below_half = false;
  // Leaves 65 bits: the 64 to keep and, lowest, the guard bit, worth one half of the last kept
  // place. below_half tells whether anything non-zero lay under it; with the guard set and nothing
  // below, it is a tie, and only an odd mantissa goes up.
  const Wide kept_and_guard = shift_right(value, drop - 1, below_half);
  const bool guard = (kept_and_guard.low & 1u) != 0;
  bool unused = false;
  Wide kept = shift_right(kept_and_guard, 1, unused);
  const bool round_up = guard && (below_half || sticky || (kept.low & 1u) != 0);
  int result_exponent = exponent + drop;
  if (round_up) {
    kept = add(kept, {0, 1});
    if (kept.high != 0) {  // carried into bit 64
      // Only a mantissa of all ones gets here: it becomes 2^64, which is halved to 2^63 with the
      // exponent one higher.
      kept = shift_right(kept, 1, unused);
      ++result_exponent;
    }
  }
  return {kept.low, result_exponent};
}

}  // namespace

Extended extended_from_integer(std::uint64_t value) { return round_to_extended({0, value}, 0, false); }

Extended extended_divide(std::uint32_t numerator, std::uint32_t divisor) {
  assert(divisor != 0 && numerator < (1u << 31) && divisor < (1u << 31));
  if (numerator == 0) return {};
  // Scale the numerator so the quotient has more than 64 bits, then divide bit by bit.
  const int shift = 96;
  // The numerator is below 2^31, so this stays below 2^127. The divisor is below 2^31 too, so the
  // quotient exceeds 2^65 and is long enough for a sticky remainder.
  const Wide scaled = shift_left({0, numerator}, shift);
  Wide quotient{};
  std::uint64_t remainder = 0;
  for (int bit = 127; bit >= 0; --bit) {
    const std::uint64_t next = bit >= 64 ? (scaled.high >> (bit - 64)) & 1u : (scaled.low >> bit) & 1u;
    remainder = (remainder << 1) | next;
    quotient = shift_left(quotient, 1);
    if (remainder >= divisor) {
      remainder -= divisor;
      quotient.low |= 1u;
    }
  }
  return round_to_extended(quotient, -shift, remainder != 0);
}

Extended extended_multiply(Extended a, std::uint32_t factor) {
  return round_to_extended(multiply(a.mantissa, factor), a.exponent, false);
}

Extended extended_multiply(Extended a, Extended b) {
  return round_to_extended(multiply(a.mantissa, b.mantissa), a.exponent + b.exponent, false);
}

Extended extended_add(Extended a, std::uint32_t addend) {
  if (a.mantissa == 0) return extended_from_integer(addend);
  if (addend == 0) return a;
  assert(a.exponent <= 62);
  // Sum both at a common scale 2^scale, as exactly as 128 bits allow: bits of `a`
  // that do not fit lie far below the rounding point and only count as sticky.
  const int addend_length = 64 - std::countl_zero(std::uint64_t{addend});
  // The lowest scale at which the shifted addend still fits in 126 bits, leaving room for the
  // carry. An addend of 1 has length 1, so the scale goes no lower than -125.
  const int finest = -(126 - addend_length);
  const int scale = a.exponent >= 0 ? 0 : (a.exponent >= finest ? a.exponent : finest);
  bool sticky = false;
  const Wide scaled_a = a.exponent >= scale ? shift_left({0, a.mantissa}, a.exponent - scale)
                                            : shift_right({0, a.mantissa}, scale - a.exponent, sticky);
  const Wide scaled_addend = shift_left({0, addend}, -scale);
  return round_to_extended(add(scaled_a, scaled_addend), scale, sticky);
}

Extended extended_from_double(double value) {
  assert(std::isfinite(value) && value >= 0.0);
  if (value == 0.0) return {};
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);  // value = fraction * 2^exponent, 0.5 <= fraction < 1
  // Exact, since a double has at most 53 significant bits; the fraction is at least one half, so
  // the top bit is set.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  return {mantissa, exponent - 64};
}

std::int64_t to_integer(Extended value) {
  if (value.mantissa == 0) return 0;
  // A normalised mantissa with a non-negative exponent is at least 2^63.
  if (value.exponent >= 0) return INT64_MAX;
  const int fraction_bits = -value.exponent;
  if (fraction_bits > 64) return 0;  // below one half
  // With 64 fraction bits the whole mantissa is fraction, and the shifts below would be by 64 or
  // 0, so that case is chosen apart.
  const std::uint64_t whole = fraction_bits == 64 ? 0 : value.mantissa >> fraction_bits;
  const std::uint64_t fraction = fraction_bits == 64 ? value.mantissa : value.mantissa << (64 - fraction_bits);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  const bool round_up = fraction > kHalf || (fraction == kHalf && (whole & 1u) != 0);
  return static_cast<std::int64_t>(whole + (round_up ? 1u : 0u));
}

double to_double(Extended value) {
  if (value.mantissa == 0) return 0.0;
  // Round the 64-bit mantissa to 53 bits, ties to even.
  const std::uint64_t kept = value.mantissa >> 11;
  const std::uint64_t dropped = value.mantissa & 0x7FFu;
  std::uint64_t result = kept;
  // The 11 dropped bits are a half at 0x400. If rounding carries to 2^53, a double still holds
  // that exactly.
  if (dropped > 0x400u || (dropped == 0x400u && (kept & 1u) != 0)) ++result;
  return std::ldexp(static_cast<double>(result), value.exponent + 11);
}

}  // namespace polvane
