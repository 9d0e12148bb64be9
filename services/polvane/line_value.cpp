// polvane's reading of an answer: strict, with blanks ignored inside decimal
// numbers and the verdicts that make it ask again.
#include "services/line_value.h"

#include <cstdint>
#include <optional>

#include "services/decimal.h"

namespace polvane {
namespace {

constexpr std::string_view kBlanks = " \t\n\r";
// Blanks may stand anywhere inside a decimal number, as if they were not typed.
constexpr DecimalSyntax kDecimal{.skipped = kBlanks, .typed_exponent_limit = 99'999, .exponent_limit = 99'999};

// Carriage return is left out, though is_blank counts it.
bool is_leading_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_blank(char c) { return kBlanks.find(c) != std::string_view::npos; }

// A cursor over the line.
struct Scanner {
  std::string_view line;
  std::size_t at = 0;

  char peek() const { return at < line.size() ? line[at] : '\0'; }
};

// radix_overflow is kept until the whole line has been read, so that &H12345x asks for a redo and
// &H12345 reports overflow.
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
    // Clamping stops the value growing, while later digits are still consumed so that they do not
    // count as leftover text.
    if (value > 0xFFFF) {
      number.radix_overflow = true;
      value = 0xFFFF;
    }
  }
  // &H7FFF stays 32767, &H8000 becomes 32768 - 65536 = -32768 and &HFFFF becomes -1.
  const std::int64_t signed_value = value > 0x7FFF ? value - 0x10000 : value;  // 16-bit two's complement
  number.decimal.negative = signed_value < 0;
  number.decimal.digits = static_cast<std::uint64_t>(signed_value < 0 ? -signed_value : signed_value);
  return number;
}

// low is 64 bits wide, so negating INT32_MIN cannot overflow.
bool fits(const DecimalNumber& number, std::int64_t low, std::int64_t high) {
  const std::optional<std::int64_t> value = round_to_integer(number, -low);
  return value && *value >= low && *value <= high;
}

}  // namespace

// Verdicts are tried in order: leftover text, radix overflow, suffix, 16-bit range. So 40000 is an
// overflow but 40000% a type mismatch, while 2.5 is rounded and 2.5% refused.
CheckedValue check_line_value(std::string_view line) {
  Scanner scanner{line};
  while (is_leading_blank(scanner.peek())) ++scanner.at;
  Number number;
  if (scanner.peek() == '&') {
    ++scanner.at;
    number = scan_radix(scanner);
  } else {
    number.decimal = scan_decimal(line, scanner.at, kDecimal);
  }

  char suffix = '\0';
  while (is_blank(scanner.peek())) ++scanner.at;
  // An ! or # is accepted but adds no condition.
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
  // Passing this does not settle it: 70000& fits 32 bits and then overflows below.
  if (suffix == '&' && !(is_integral(decimal) && fits(decimal, INT32_MIN, INT32_MAX))) {
    return {LineVerdict::type_mismatch, 0};
  }
  // The limit is 32768 so that -32768 can pass; +32768 is caught by the next test.
  const std::optional<std::int64_t> value = round_to_integer(decimal, -std::int64_t{INT16_MIN});
  if (!value || *value > INT16_MAX) return {LineVerdict::overflow, 0};
  return {LineVerdict::accepted, static_cast<std::int16_t>(*value)};
}

}  // namespace polvane
