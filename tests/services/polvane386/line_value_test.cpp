// polvane386's lenient reading of an answer.
#include "services/line_value.h"

#include <gtest/gtest.h>

namespace polvane {
namespace {

// Compares read_line_value with a table of answers. It returns a bare number without a verdict:
// the leading part that reads as a number counts and the rest is dropped, so "12abc" gives 12, "1
// 2" gives 1 and "abc" gives 0.
TEST(ReadLineValue, Table) {
  // A result outside 16 bits also gives 0, as 40000 does. 15E-1 is 1.5, a half, and goes to the
  // even 2.
  const std::pair<const char*, std::int16_t> cases[] = {
      {"", 0},
      {"   ", 0},
      {"12", 12},
      {"  12  ", 12},
      {"\t\n12", 12},
      {"1 2", 1},
      {"12abc", 12},
      {"abc", 0},
      {"- 5", 0},
      {"+5", 5},
      {"-7x", -7},
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"0.5", 0},
      {"32767.4", 32767},
      {"-32768.5", -32768},
      {"32767.5", 0},
      {"40000", 0},
      {"1E9", 0},
      {"5E", 5},
      {"5e", 5},
      {"1D2", 100},
      {"1d2", 100},
      {"1E4", 10000},
      {"15E-1", 2},
      {"1e-1", 0},
      {"1E0004", 10000},
      {"1E99999", 0},
      {"0E99999", 0},
      {"1E-99999", 0},
      {"1 E2", 1},
      {"&HFFFF", 0},
      {"&H7FFF", 32767},
      {"&h1f", 31},
      {"&H1G", 1},
      {"&O17", 15},
      {"&Q17", 15},
      {"&q17", 15},
      {"&17", 15},
      {"&18", 1},
      {"&B101", 5},
      {"&b102", 2},
      {"&B", 0},
      {"&", 0},
      {"2.50000000000000001", 3},
      {"2.500000000000000001", 2},
  };
  for (const auto& [line, value] : cases) EXPECT_EQ(read_line_value(line), value) << '"' << line << '"';
}

}  // namespace
}  // namespace polvane
