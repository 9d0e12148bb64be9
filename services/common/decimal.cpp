/*
 * Turns decimal text into a sign, an integer of up to kSignificantDigits digits and a power of
 * ten, and from there into integers, without any floating point. scan_decimal hands the digits one
 * at a time to the two add methods, which keep the value equal to digits * 10^exponent, and then
 * adds a typed exponent. round_to_integer and is_integral work on that form, so halves and
 * wholeness are decided exactly for the digits kept.
 */
#include "services/decimal.h"

#include <algorithm>
#include <cctype>

namespace polvane {
namespace {

constexpr int kMaxPowerOfTen = 18;

std::uint64_t power_of_ten(int n) {
  std::uint64_t value = 1;
  for (int i = 0; i < n; ++i) value *= 10;
  return value;
}

}  // namespace

void DecimalNumber::add_integer_digit(int digit) {
  any_digit = true;
  if (digits == 0 && digit == 0) return;  // leading zeros are not significant
  if (digit_count < kSignificantDigits) {
    digits = digits * 10 + static_cast<std::uint64_t>(digit);
    ++digit_count;
  } else {
    ++exponent;  // past 18 digits a digit only moves the decimal point
  }
}

void DecimalNumber::add_fraction_digit(int digit) {
  any_digit = true;
  // The digits already kept have their place, so a further fraction digit is dropped and the
  // exponent stays.
  if (digit_count >= kSignificantDigits) return;
  if (digits == 0 && digit == 0) {
    // In 0.05 the first fraction digit only lowers the exponent to -1; the 5 then gives digits 5,
    // exponent -2.
    --exponent;
    return;
  }
  digits = digits * 10 + static_cast<std::uint64_t>(digit);
  ++digit_count;
  --exponent;
}

// Rounds to the nearest, halves to even: 2.5 is 25 over 10, remainder 5, an exact half, and stays
// 2, while 3.5 becomes 4. Nothing is returned when the magnitude exceeds `limit`, which must not
// be negative.
std::optional<std::int64_t> round_to_integer(const DecimalNumber& number, std::int64_t limit) {
  if (number.digits == 0) return 0;
  std::uint64_t magnitude = 0;
  if (number.exponent >= 0) {
    if (number.exponent > kMaxPowerOfTen) return std::nullopt;
    const std::uint64_t scale = power_of_ten(number.exponent);
    // Dividing the limit, not multiplying the digits first, keeps an overflow from passing the
    // test.
    if (number.digits > static_cast<std::uint64_t>(limit) / scale) return std::nullopt;
    magnitude = number.digits * scale;
  } else {
    if (-number.exponent > kMaxPowerOfTen) return 0;  // fewer than 19 digits over 10^19: below a half
    const std::uint64_t divisor = power_of_ten(-number.exponent);
    magnitude = number.digits / divisor;
    const std::uint64_t remainder = number.digits % divisor;
    if (2 * remainder > divisor || (2 * remainder == divisor && (magnitude & 1u) != 0)) ++magnitude;
  }
  if (magnitude > static_cast<std::uint64_t>(limit)) return std::nullopt;
  const auto value = static_cast<std::int64_t>(magnitude);
  return number.negative ? -value : value;
}

bool is_integral(const DecimalNumber& number) {
  if (number.exponent >= 0 || number.digits == 0) return true;
  // Non-zero digits, fewer than 19 of them, cannot be a multiple of 10^19 or more.
  if (-number.exponent > kMaxPowerOfTen) return false;
  return number.digits % power_of_ten(-number.exponent) == 0;
}

int clamped_exponent_sum(int own, std::int64_t typed, int limit) {
  const std::int64_t sum = std::clamp<std::int64_t>(own + typed, -limit, limit);
  return static_cast<int>(sum);
}

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

int digit_value(char c, int base) {
  int value = -1;
  if (is_digit(c))
    value = c - '0';
  else if (upper(c) >= 'A' && upper(c) <= 'F')
    value = upper(c) - 'A' + 10;
  return value < base ? value : -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

DecimalNumber scan_decimal(std::string_view text, std::size_t& at, const DecimalSyntax& syntax) {
  // Every look steps over the skipped characters first, so they may stand
  // between any two parts, and at the end too.
  const auto next = [&] {
    while (at < text.size() && syntax.skipped.find(text[at]) != std::string_view::npos) ++at;
    return at < text.size() ? text[at] : '\0';
  };
  DecimalNumber number;
  if (next() == '+' || next() == '-') {
    number.negative = next() == '-';
    ++at;
  }
  while (is_digit(next())) number.add_integer_digit(text[at++] - '0');
  if (next() == '.') {
    ++at;
    while (is_digit(next())) number.add_fraction_digit(text[at++] - '0');
  }
  if (upper(next()) == 'E' || upper(next()) == 'D') {
    ++at;
    bool negative_exponent = false;
    if (next() == '+' || next() == '-') {
      negative_exponent = next() == '-';
      ++at;
    }
    std::int64_t exponent = 0;
    while (is_digit(next())) {
      // Capped at each digit, so a typed exponent of any length cannot overflow.
      exponent = std::min<std::int64_t>(exponent * 10 + (text[at++] - '0'), syntax.typed_exponent_limit);
    }
    number.exponent =
        clamped_exponent_sum(number.exponent, negative_exponent ? -exponent : exponent, syntax.exponent_limit);
  }
  return number;
}

}  // namespace polvane
