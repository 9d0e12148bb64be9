// polvane's strict reading of an answer.
#include "services/line_value.h"

#include <gtest/gtest.h>

namespace polvane {
namespace {

// Feeds check_line_value one answer per table row and compares the verdict, then the 16-bit value.
// The reading is strict: blanks between digits are skipped, but a leftover character makes the
// whole line a redo, so "1 2" is 12 while "12abc" is refused. An empty or blank line is accepted
// as 0.
struct Case {
  const char* line;
  LineVerdict verdict;
  std::int16_t value;
};

constexpr LineVerdict kOk = LineVerdict::accepted, kRedo = LineVerdict::redo, kOverflow = LineVerdict::overflow,
                      kMismatch = LineVerdict::type_mismatch;

TEST(CheckLineValue, Table) {
  // The order of rounding and range check shows at the limits: 32767.4 rounds to 32767 and fits,
  // 32767.5 would round to 32768 and overflows, yet -32768.5 goes to the even -32768 and fits. A
  // suffix adds its own check first: 40000% is a mismatch, while 40000& passes as a long and
  // overflows only on becoming 16 bits.
  const Case cases[] = {
      {"", kOk, 0},
      {"   ", kOk, 0},
      {"12", kOk, 12},
      {"  12  ", kOk, 12},
      {"\t\n12", kOk, 12},
      {"1 2", kOk, 12},
      {"- 5", kOk, -5},
      {"+7", kOk, 7},
      {"12abc", kRedo, 0},
      {"abc", kRedo, 0},
      {"5-", kRedo, 0},
      {"1,2", kRedo, 0},
      // halves to the even neighbour, and the limits
      {"2.5", kOk, 2},
      {"3.5", kOk, 4},
      {"-2.5", kOk, -2},
      {"0.5", kOk, 0},
      {".5", kOk, 0},
      {"32767.4", kOk, 32767},
      {"-32768.5", kOk, -32768},
      {"32767.5", kOverflow, 0},
      {"-32768.6", kOverflow, 0},
      {"1E9", kOverflow, 0},
      {"1E10", kOverflow, 0},
      {"1E99999999999", kOverflow, 0},
      {"1E-99999999999", kOk, 0},
      // exponents
      {"5E", kOk, 5},
      {"5e+", kOk, 5},
      {"1D3", kOk, 1000},
      {"1 E 2", kOk, 100},
      {"25E-1", kOk, 2},
      // hexadecimal and octal, 16-bit two's complement
      {"&HFFFF", kOk, -1},
      {"&hff", kOk, 255},
      {"&H7FFF", kOk, 32767},
      {"&H8000", kOk, -32768},
      {"&H10000", kOverflow, 0},
      {"&O777", kOk, 511},
      {"&o17", kOk, 15},
      {"&777", kOk, 511},
      {"&177777", kOk, -1},
      {"&200000", kOverflow, 0},
      {"&8", kRedo, 0},
      {"&H", kOk, 0},
      {"&H 1", kRedo, 0},
      {"  &H1F  ", kOk, 31},
      // type suffixes
      {"12%", kOk, 12},
      {"12 %", kOk, 12},
      {"12.5%", kMismatch, 0},
      {"40000%", kMismatch, 0},
      {"40000&", kOverflow, 0},
      {"1.5&", kMismatch, 0},
      {"3000000000&", kMismatch, 0},
      {"12!", kOk, 12},
      {"12#", kOk, 12},
      {"2.5!", kOk, 2},
      {"&HFFFF%", kOk, -1},
      {"12%%", kRedo, 0},
      // 18 significant digits count; a 19th does not
      {"2.50000000000000001", kOk, 3},
      {"2.500000000000000001", kOk, 2},
      {"000000000000000000000012", kOk, 12},
  };
  for (const Case& c : cases) {
    const CheckedValue checked = check_line_value(c.line);
    EXPECT_EQ(checked.verdict, c.verdict) << '"' << c.line << '"';
    // The 0 in rows with another verdict is never compared, so the table promises nothing about
    // the value of a refused line.
    if (c.verdict == kOk) {
      EXPECT_EQ(checked.value, c.value) << '"' << c.line << '"';
    }
  }
}

}  // namespace
}  // namespace polvane
