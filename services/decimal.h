// Decimal numbers as typed, kept exactly: at most 18 significant digits and
// a power of ten, so rounding to an integer is exact and the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace polvane {

inline constexpr int kSignificantDigits = 18;

struct DecimalNumber {
  bool negative = false;
  std::uint64_t digits = 0;  // the significant digits as an integer
  int exponent = 0;          // value = digits * 10^exponent
  int digit_count = 0;       // significant digits taken so far
  bool any_digit = false;    // whether a digit was typed at all

  void add_integer_digit(int digit);
  void add_fraction_digit(int digit);
};

// Nearest integer, halves to even, if its magnitude is at most `limit`.
std::optional<std::int64_t> round_to_integer(const DecimalNumber& number, std::int64_t limit);
bool is_integral(const DecimalNumber& number);

// Adds a typed exponent to the number's own, kept within +-`limit`.
int clamped_exponent_sum(int own, std::int64_t typed, int limit);

// The letters of a typed number count in either case.
char upper(char c);
// The value of a digit in `base` (up to 16), or -1 if `c` is none.
int digit_value(char c, int base);
bool is_digit(char c);

// Where the programs' readers of a decimal number part ways.
struct DecimalSyntax {
  std::string_view skipped;  // characters stepped over anywhere inside the number
  int typed_exponent_limit;  // a typed exponent beyond it counts as it
  int exponent_limit;        // for clamped_exponent_sum
};

// Reads from `at` a sign, digits, '.', digits, and E or D with a signed
// exponent, each part optional, and leaves `at` just past what it read.
DecimalNumber scan_decimal(std::string_view text, std::size_t& at, const DecimalSyntax& syntax);

}  // namespace polvane
