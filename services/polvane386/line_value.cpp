// polvane386's reading of an answer: the number the line begins with, no
// questions asked.
#include "services/line_value.h"

#include <cstdint>
#include <optional>

#include "services/decimal.h"

namespace polvane {
namespace {

constexpr int kLargestExponent = 9'999;
// Nothing is stepped over inside a number: a blank ends it.
constexpr DecimalSyntax kDecimal{
    .skipped = "", .typed_exponent_limit = kLargestExponent, .exponent_limit = 2 * kLargestExponent};

std::int16_t radix_value(std::string_view line, std::size_t at) {
  int base = 8;
  const char letter = at < line.size() ? upper(line[at]) : '\0';
  if (letter == 'H')
    base = 16;
  else if (letter == 'B')
    base = 2;
  if (letter == 'H' || letter == 'B' || letter == 'O' || letter == 'Q') ++at;
  std::int64_t value = 0;
  for (int digit = 0; at < line.size() && (digit = digit_value(line[at], base)) >= 0; ++at) {
    value = value * base + digit;
    if (value > INT16_MAX) return 0;  // does not fit: taken as 0
  }
  return static_cast<std::int16_t>(value);
}

}  // namespace

std::int16_t read_line_value(std::string_view line) {
  std::size_t at = 0;
  const auto next = [&] { return at < line.size() ? line[at] : '\0'; };
  while (next() == ' ' || next() == '\t' || next() == '\n') ++at;
  if (next() == '&') return radix_value(line, at + 1);

  const DecimalNumber number = scan_decimal(line, at, kDecimal);
  const std::optional<std::int64_t> value = round_to_integer(number, -std::int64_t{INT16_MIN});
  if (!value || *value > INT16_MAX) return 0;
  return static_cast<std::int16_t>(*value);
}

}  // namespace polvane
