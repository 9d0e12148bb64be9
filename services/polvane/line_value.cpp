// polvane's reading of an answer: strict, with blanks ignored inside decimal
// numbers and the verdicts that make it ask again.
#include "services/line_value.h"

#include <cctype>
#include <cstdint>
#include <optional>

#include "services/decimal.h"

namespace polvane {
namespace {

constexpr int kExponentLimit = 99'999;

bool is_leading_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_blank(char c) { return is_leading_blank(c) || c == '\r'; }

// A cursor over the line that, inside a decimal number, steps over blanks.
struct Scanner {
  std::string_view line;
  std::size_t at = 0;

  char peek_decimal() {
    while (at < line.size() && is_blank(line[at])) ++at;
    return at < line.size() ? line[at] : '\0';
  }
  char peek() const { return at < line.size() ? line[at] : '\0'; }
};

struct Number {
  DecimalNumber decimal;
  bool radix_overflow = false;
};

Number scan_radix(Scanner& scanner) {
  Number number;
  int base = 8;
  if (upper(scanner.peek()) == 'H') {
    base = 16;
    ++scanner.at;
  } else if (upper(scanner.peek()) == 'O') {
    ++scanner.at;
  }
  std::int64_t value = 0;
  for (int digit = 0; (digit = digit_value(scanner.peek(), base)) >= 0; ++scanner.at) {
    value = value * base + digit;
    if (value > 0xFFFF) {
      number.radix_overflow = true;
      value = 0xFFFF;
    }
  }
  const std::int64_t signed_value = value > 0x7FFF ? value - 0x10000 : value;  // 16-bit two's complement
  number.decimal.negative = signed_value < 0;
  number.decimal.digits = static_cast<std::uint64_t>(signed_value < 0 ? -signed_value : signed_value);
  return number;
}

Number scan_decimal(Scanner& scanner) {
  Number number;
  DecimalNumber& decimal = number.decimal;
  if (scanner.peek_decimal() == '+' || scanner.peek_decimal() == '-') {
    decimal.negative = scanner.peek_decimal() == '-';
    ++scanner.at;
  }
  while (std::isdigit(static_cast<unsigned char>(scanner.peek_decimal())) != 0) {
    decimal.add_integer_digit(scanner.line[scanner.at++] - '0');
  }
  if (scanner.peek_decimal() == '.') {
    ++scanner.at;
    while (std::isdigit(static_cast<unsigned char>(scanner.peek_decimal())) != 0) {
      decimal.add_fraction_digit(scanner.line[scanner.at++] - '0');
    }
  }
  const char letter = upper(scanner.peek_decimal());
  if (letter == 'E' || letter == 'D') {
    ++scanner.at;
    bool negative_exponent = false;
    if (scanner.peek_decimal() == '+' || scanner.peek_decimal() == '-') {
      negative_exponent = scanner.peek_decimal() == '-';
      ++scanner.at;
    }
    std::int64_t exponent = 0;
    while (std::isdigit(static_cast<unsigned char>(scanner.peek_decimal())) != 0) {
      exponent = std::min<std::int64_t>(exponent * 10 + (scanner.line[scanner.at++] - '0'), kExponentLimit);
    }
    decimal.exponent = clamped_exponent_sum(decimal.exponent, negative_exponent ? -exponent : exponent, kExponentLimit);
  }
  return number;
}

bool fits(const DecimalNumber& number, std::int64_t low, std::int64_t high) {
  const std::optional<std::int64_t> value = round_to_integer(number, -low);
  return value && *value >= low && *value <= high;
}

}  // namespace

CheckedValue check_line_value(std::string_view line) {
  Scanner scanner{line};
  while (is_leading_blank(scanner.peek())) ++scanner.at;
  Number number;
  if (scanner.peek() == '&') {
    ++scanner.at;
    number = scan_radix(scanner);
  } else {
    number = scan_decimal(scanner);
  }

  char suffix = '\0';
  while (is_blank(scanner.peek())) ++scanner.at;
  if (scanner.peek() == '%' || scanner.peek() == '&' || scanner.peek() == '!' || scanner.peek() == '#') {
    suffix = scanner.peek();
    ++scanner.at;
  }
  while (is_blank(scanner.peek())) ++scanner.at;
  if (scanner.at != line.size()) return {LineVerdict::redo, 0};
  if (number.radix_overflow) return {LineVerdict::overflow, 0};

  const DecimalNumber& decimal = number.decimal;
  if (suffix == '%' && !(is_integral(decimal) && fits(decimal, INT16_MIN, INT16_MAX))) {
    return {LineVerdict::type_mismatch, 0};
  }
  if (suffix == '&' && !(is_integral(decimal) && fits(decimal, INT32_MIN, INT32_MAX))) {
    return {LineVerdict::type_mismatch, 0};
  }
  const std::optional<std::int64_t> value = round_to_integer(decimal, -std::int64_t{INT16_MIN});
  if (!value || *value > INT16_MAX) return {LineVerdict::overflow, 0};
  return {LineVerdict::accepted, static_cast<std::int16_t>(*value)};
}

}  // namespace polvane
