// polvane's line editor, key by key.
#include <gtest/gtest.h>

#include "services/font.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/typing.h"

namespace polvane {
namespace {

using testing::row_text;
using testing::run_script;
using testing::snapshot;
using testing::type_answer;

constexpr const char* kPrompt = "Range min. n1 (0 = END):";

struct EditCase {
  const char* keys;
  std::int16_t value;
  const char* shown;  // the line as it stands on row 1 after the prompt
  std::size_t beeps;
};

TEST(PolvaneLineEditor, EditingCommands) {
  const EditCase cases[] = {
      {"123<Left><Left>9<Enter>", 193, "193", 0},         // overwrite at the start
      {"123<Left><Left><Ins>9<Enter>", 1923, "1923", 0},  // insert
      {"12<Left><Ctrl+R>9<Enter>", 192, "192", 0},        // Ctrl+R is Ins
      {"12<Left><Ins><Left>9<Enter>", 92, "92", 0},       // Left ends insert mode
      {"123<Backspace><Enter>", 12, "12", 0},
      {"123<Ctrl+H><Enter>", 12, "12", 0},
      {"123<Home><Backspace><Enter>", 23, "23", 0},  // at the start: the character under it
      {"123<Home><Del><Enter>", 23, "23", 0},
      {"123<Esc>45<Enter>", 45, "45", 0},
      {"123<Ctrl+U>7<Enter>", 7, "7", 0},
      {"12345<Home><Right><Right><Ctrl+End><Enter>", 12, "12", 0},
      {"12345<Ctrl+K><Right><Ctrl+E><Enter>", 1, "1", 0},
      {"1<Home>2<Ctrl+N>3<Enter>", 23, "23", 0},  // Home, overwrite, End
      {"12<End><x1D>9<Enter>", 19, "19", 0},      // Ctrl+] is Left
      {"12<Home><x1C>9<Enter>", 19, "19", 0},     // Ctrl+backslash is Right
      {"1<Right>2<Enter>", 12, "1 2", 0},         // Right at the end types a blank
      {"12 34<Ctrl+Left>9<Enter>", 1294, "12 94", 0},
      {"12 34<Ctrl+B><Ctrl+B>9<Enter>", 9234, "92 34", 0},
      {"12 34<Home><Ctrl+Right>9<Enter>", 1294, "12 94", 0},
      {"12 34<Home><Ctrl+F>9<Enter>", 1294, "12 94", 0},
      {"1<Tab>2<Enter>", 12, "1       2", 0},  // blanks to the next multiple of 8
      {"1<Ctrl+I>2<Enter>", 12, "1       2", 0},
      {"12<Left><Ins><Ctrl+J>9<Enter>", 19, "19", 0},  // ignored, but it ends insert mode
      // Ignored without a beep, and insert mode stays on.
      {"123<Left><Left><Ins><F1><F10><F11><F12>9<Enter>", 1923, "1923", 0},
      {"1<Up><Down><PgUp><PgDn><Shift+Tab><Alt+X><Ctrl+G><Ctrl+L>2<Enter>", 12, "12", 8},
      {"12<Left><Ctrl+M>", 12, "12", 0},  // Enter takes the whole line
  };
  for (const EditCase& c : cases) {
    const testing::TypedAnswer answer = type_answer(c.keys);
    EXPECT_EQ(answer.value, c.value) << c.keys;
    EXPECT_EQ(row_text(*answer.screen, 1), std::string(kPrompt) + c.shown) << c.keys;
    EXPECT_EQ(answer.beeps, c.beeps) << c.keys;
  }
}

TEST(PolvaneLineEditor, UnlistedControlCharactersAreStoredAndShown) {
  // Ctrl+A makes the line no number; the second answer is taken.
  const testing::TypedAnswer answer = type_answer("1<Ctrl+A><Enter>3<Enter>");
  EXPECT_EQ(answer.value, 3);
  EXPECT_EQ(row_text(*answer.screen, 1), std::string(kPrompt) + "1\u263A");
}

TEST(PolvaneLineEditor, TheTwoHundredFiftySixthCharacterIsRefusedWithABeep) {
  std::string keys(256, '0');
  const testing::TypedAnswer answer = type_answer(keys + "<Enter>");
  EXPECT_EQ(answer.value, 0);
  EXPECT_EQ(answer.beeps, 1u);
  // 24 + 255 characters: rows 1 to 4, the last row holding 279 - 240 = 39.
  EXPECT_EQ(row_text(*answer.screen, 4), std::string(39, '0'));
  EXPECT_EQ(row_text(*answer.screen, 5), "");
}

TEST(PolvaneLineEditor, EchoAtColumnEightyWrapsLazily) {
  const testing::TypedAnswer answer = type_answer(std::string(56, '0') + "<Enter>");
  EXPECT_EQ(row_text(*answer.screen, 1), std::string(kPrompt) + std::string(56, '0'));
  EXPECT_EQ(answer.row_after, 2);
  const testing::TypedAnswer longer = type_answer(std::string(57, '0') + "<Enter>");
  EXPECT_EQ(row_text(*longer.screen, 2), "0");
  EXPECT_EQ(longer.row_after, 3);
}

TEST(PolvaneLineEditor, BreakAtTheEndOfAFullLineStandsOnTheRowAfterIt) {
  // Rejected answers move the prompt down: three rows each, four with a message.
  const auto prompt_moved_down = [](int rejected, int rejected_with_message) {
    std::vector<std::string> lines = {"wait", "keys x"};
    for (int i = 0; i < rejected; ++i) lines.insert(lines.end(), {"wait", "keys abc<Enter>"});
    for (int i = 0; i < rejected_with_message; ++i) lines.insert(lines.end(), {"wait", "keys 1E9<Enter>"});
    return lines;
  };
  struct Case {
    const char* where;
    std::vector<std::string> lines;  // up to the prompt
    int typed;                       // characters, ending in column 80
    const char* break_key;
  };
  const Case cases[] = {
      {"row 1", prompt_moved_down(0, 0), 56, "<Ctrl+Break>"},
      {"the window's last row", prompt_moved_down(8, 1), 56, "<Ctrl+Break>"},
      {"the window's last row, Ctrl+C", prompt_moved_down(8, 1), 56, "<Ctrl+C>"},
      {"rows 28 and 29", prompt_moved_down(9, 0), 56 + 80, "<Ctrl+Break>"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = c.lines;
    lines.insert(lines.end(), {"wait", "keys " + std::string(static_cast<std::size_t>(c.typed), '7'), "wait",
                               std::string("keys ") + c.break_key, "wait", "snap break", "keys x"});
    const Recording run = run_script(lines);
    const Surface& screen = snapshot(run, "break");
    int break_row = 0;
    for (int row = 1; row <= kTextRows; ++row) {
      if (row_text(screen, row) == "*Break*") break_row = row;
    }
    ASSERT_GT(break_row, 1) << c.where;
    // The typed line's last row holds the last 80 characters of the prompt and the answer.
    const std::string line = kPrompt + std::string(static_cast<std::size_t>(c.typed), '7');
    EXPECT_EQ(row_text(screen, break_row - 1), line.substr(line.size() - 80)) << c.where;
    EXPECT_EQ(row_text(screen, break_row + 1), "Hit any key to return to system") << c.where;
  }
}

TEST(PolvaneLineEditor, RejectionScreens) {
  struct Case {
    const char* answer;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"1E9", {"Range min. n1 (0 = END):1E9", "", "Overflow", "Redo from start", "Range min. n1 (0 = END):"}},
      {"abc", {"Range min. n1 (0 = END):abc", "", "Redo from start", "Range min. n1 (0 = END):"}},
      {"12.5%", {"Range min. n1 (0 = END):12.5%", "", "Type mismatch", "Redo from start", "Range min. n1 (0 = END):"}},
  };
  for (const Case& c : cases) {
    const Recording run = run_script(
        {"wait", "keys x", "wait", std::string("keys ") + c.answer + "<Enter>", "wait", "snap redo", "keys <Esc>"});
    const Surface& screen = snapshot(run, "redo");
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const std::string shown = row_text(screen, static_cast<int>(i) + 1);
      // The last row carries the editing cursor after the prompt.
      EXPECT_EQ(i + 1 == c.rows.size() ? shown.substr(0, c.rows[i].size()) : shown, c.rows[i]) << c.answer << " " << i;
    }
  }
}

TEST(PolvaneLineEditor, CursorIsAFullBlockToOverwriteAndAHalfBlockToInsert) {
  const Recording run = run_script({"wait", "keys x", "wait", "keys 12<Left>", "wait", "snap overwrite", "keys <Ins>",
                                    "wait", "snap insert", "keys <Esc>"});
  // The cursor stands on the 2, in column 26: exclusive-or inverts the cell, all of it or its lower half.
  for (const auto& [name, first_inverted_row] : {std::pair{"overwrite", 0}, std::pair{"insert", 8}}) {
    const Surface& screen = snapshot(run, name);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool ink = (kFont8x16['2'][static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
        EXPECT_EQ(testing::pixel_lit(screen, 25 * 8 + x, y), y >= first_inverted_row ? !ink : ink) << name << x << y;
      }
    }
  }
}

TEST(PolvaneLineEditor, FunctionKeysLeaveTheScreenAsItWas) {
  // In insert mode, so a key that switched it off would turn the half-block cursor into a full one.
  const Recording run = run_script({"wait", "keys x", "wait", "keys 12<Left><Ins>", "wait", "snap before",
                                    "keys <F1><F5><F10><F11><F12>", "wait", "snap after", "keys <Esc>"});
  EXPECT_TRUE(snapshot(run, "before").pixels == snapshot(run, "after").pixels);
}

TEST(PolvaneLineEditor, CtrlTSwitchesTheKeyLabelLine) {
  const Recording run = run_script({"wait", "keys x", "wait", "keys <Ctrl+T>", "wait", "snap on", "keys <Ctrl+T>",
                                    "wait", "snap off", "keys <Esc>"});
  const std::string labels = row_text(snapshot(run, "on"), 30);
  EXPECT_EQ(labels.substr(0, 1), "1");
  EXPECT_NE(labels.find("10"), std::string::npos);
  EXPECT_EQ(row_text(snapshot(run, "off"), 30), "");
}

}  // namespace
}  // namespace polvane
