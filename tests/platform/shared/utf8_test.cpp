// UTF-8 read a character at a time, strictly and leniently, well formed or not.
#include "platform/shared/utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace polvane {
namespace {

TEST(Utf8, EachReadingTakesWhatItShouldAndStopsWhereItShould) {
  constexpr Utf8Reading kStrict = Utf8Reading::strict, kLenient = Utf8Reading::lenient;
  struct Case {
    std::string_view text;
    Utf8Reading reading;
    std::vector<char32_t> read;
    std::size_t stop;  // where a strict reading refused the rest, or the end
  };
  const Case cases[] = {
      {"A~", kStrict, {0x41, 0x7E}, 2},
      {std::string_view("x\0y", 3), kStrict, {'x', 0, 'y'}, 3},
      {"\u00e9", kStrict, {0xE9}, 2},
      {"\u20ac", kStrict, {0x20AC}, 3},
      {"\U0001F600", kStrict, {0x1F600}, 4},
      {"a\u00e9b", kStrict, {'a', 0xE9, 'b'}, 4},
      {"\xC1\x81", kStrict, {0x41}, 2},  // overlong, taken
      {"\x80", kStrict, {}, 0},          // a stray continuation byte
      {"a\xA3", kStrict, {'a'}, 1},
      {"\xC3", kStrict, {}, 0},   // cut short by the end
      {"\xC3Z", kStrict, {}, 0},  // cut short by the next character
      {"z\xE2\x82", kStrict, {'z'}, 1},
      {"\xF0\x9F\x98", kStrict, {}, 0},
      {"\xF8\x88\x80\x80", kStrict, {}, 0},  // no lead byte leads five
      {"\xFF", kStrict, {}, 0},

      {"A~", kLenient, {0x41, 0x7E}, 2},
      {std::string_view("x\0y", 3), kLenient, {'x', 0, 'y'}, 3},
      {"\u00e9\u20ac\U0001F600", kLenient, {0xE9, 0x20AC, 0x1F600}, 9},
      {"\xC1\x81", kLenient, {0x41}, 2},
      {"\x80\xA3", kLenient, {0x80, 0xA3}, 2},
      {"\xC3", kLenient, {0x03}, 1},
      {"\xC3Z", kLenient, {0x03, 'Z'}, 2},
      {"\xE2\x82", kLenient, {0x82}, 2},
      {"\xF0\x9F\x98", kLenient, {0x7D8}, 3},
      {"\xF8\x88\x80\x80", kLenient, {0x8000}, 4},
      {"\xFF", kLenient, {0x07}, 1},
  };
  for (const Case& c : cases) {
    const bool strict = c.reading == kStrict;
    std::vector<char32_t> read;
    std::size_t at = 0;
    while (at < c.text.size()) {
      const std::size_t before = at;
      const std::optional<char32_t> character = read_utf8(c.text, at, c.reading);
      if (!character) {
        EXPECT_TRUE(strict) << c.text << ": a lenient reading refused at " << before;
        EXPECT_EQ(at, before) << c.text << ": a refusal moved on";
        break;
      }
      EXPECT_GT(at, before) << c.text;
      read.push_back(*character);
    }
    EXPECT_EQ(read, c.read) << c.text << (strict ? " strictly" : " leniently");
    EXPECT_EQ(at, c.stop) << c.text << (strict ? " strictly" : " leniently");
  }
}

}  // namespace
}  // namespace polvane
