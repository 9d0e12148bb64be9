// polvane386's appending line editor.
#include <gtest/gtest.h>

#include "tests/support/machine_fixture.h"
#include "tests/support/typing.h"

namespace polvane {
namespace {

using testing::row_text;
using testing::type_answer;

constexpr const char* kPrompt = "Range min. n1 (0 = END):";

TEST(Polvane386LineEditor, AppendsAndTakesBackFromTheEnd) {
  struct Case {
    const char* keys;
    std::int16_t value;
    const char* shown;
  };
  const Case cases[] = {
      {"12<Backspace>3<Enter>", 13, "13"},
      {"12<Left>3<Enter>", 13, "13"},
      {"12<Esc>4<Enter>", 4, "4"},
      {"<Backspace><Esc>5<Enter>", 5, "5"},
      {"1<F1>2<Enter>", 1, "1 2"},  // an extended key is stored as the character 0
      {"1<Home>2<Enter>", 1, "1 2"},
      {"1<Ctrl+C>2<Enter>", 1, "1\u26652"},  // only Ctrl+Break breaks here
      {"1 2<Enter>", 1, "1 2"},
  };
  for (const Case& c : cases) {
    const testing::TypedAnswer answer = type_answer(c.keys);
    EXPECT_EQ(answer.value, c.value) << c.keys;
    EXPECT_EQ(row_text(*answer.screen, 1), std::string(kPrompt) + c.shown) << c.keys;
    EXPECT_EQ(answer.beeps, 0u) << c.keys;
  }
}

TEST(Polvane386LineEditor, StopsAtTwoHundredFiftyFiveCharactersWithoutABeep) {
  const testing::TypedAnswer answer = type_answer(std::string(300, ' ') + "<Enter>");
  EXPECT_EQ(answer.beeps, 0u);
  EXPECT_EQ(answer.value, 0);
  // 24 + 255 = 279 cells: the cursor stood on row 4, column 40; Enter moved it down.
  EXPECT_EQ(answer.row_after, 5);
}

TEST(Polvane386LineEditor, EchoAtColumnEightyWrapsAtOnce) {
  const testing::TypedAnswer answer = type_answer(std::string(56, '0') + "<Enter>");
  EXPECT_EQ(answer.row_after, 3);  // the wrap, then the line end: an empty row
}

TEST(Polvane386LineEditor, ShowsAMarkWhereTheNextCharacterGoes) {
  const Recording run =
      testing::run_script({"wait", "keys x", "wait", "keys 12", "wait", "snap waiting", "keys <Enter><Enter>"});
  const Surface& screen = testing::snapshot(run, "waiting");
  EXPECT_EQ(row_text(screen, 1).substr(0, 26), std::string(kPrompt) + "12");
  // Column 27 holds the mark: its bottom pixel rows only.
  EXPECT_TRUE(testing::pixel_lit(screen, 26 * 8, 15));
  EXPECT_FALSE(testing::pixel_lit(screen, 26 * 8, 8));
}

}  // namespace
}  // namespace polvane
