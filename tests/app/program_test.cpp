// The whole program from the title screen to its end, driven by scripts.
#include "app/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/machine_fixture.h"

namespace polvane {
namespace {

using testing::cell_colour;
using testing::expect_rows;
using testing::row_text;
using testing::run_script;
using testing::ShownRow;
using testing::snapshot;
using testing::with_dialogue;

// The count a header shows; the polyline never reaches its first columns.
std::string shown_count(const Surface& surface) {
  const std::string row = row_text(surface, 1);
  return row.substr(0, row.find("  points"));
}

TEST(TitleScreen, TextsRowsAndColours) {
  const Recording run = run_script({"wait", "snap title"});
  const Surface& title = snapshot(run, "title");
  struct Row {
    int row;
    const char* text;
    int colour;
  };
  const Row rows[] = {
      {1, "afvlakking van een N-polygoon", 15},
      {2, "demping door formule xk=.5*(xk-1 + xk+1)", 15},
      {3, "geef range op voor N (min, max)", 15},
      {4, "", 0},
      {5, "smoothing an N-polyline", 15},
      {6, "thru formula Xk = .5 * (Xk-1 + Xk+1)", 15},
      {7, "give range min-max for N", 15},
      {8, "", 0},
      {9, "Druk toets = NEXT N/Press a key = NEXT N", 15},
      {10, "****************************************", 15},
      {11, "", 0},
      {12, "", 0},
      {13, "", 0},
      {14, "     Credits: Tolvaren 1997", 10},
      {15, "", 0},
      {16, "", 0},
      {17, "", 0},
      {18, "     -> Toets/Key...", 3},
      {19, "", 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row_text(title, row.row), row.text) << "row " << row.row;
    const int first_ink_column = static_cast<int>(std::string(row.text).find_first_not_of(' ')) + 1;
    if (row.colour != 0) {
      EXPECT_EQ(cell_colour(title, row.row, first_ink_column), row.colour) << "row " << row.row;
    }
  }
  for (int row = 19; row <= 30; ++row) EXPECT_EQ(row_text(title, row), "") << row;
  EXPECT_EQ(run.status, kStatusScriptExhausted);
}

TEST(TitleScreen, AnEarlierKeyIsConsumedAndThePressThatEndsTheWaitIsTyped) {
  const Recording run = run_script({"keys q", "wait", "keys 7", "wait", "snap typed"});
  EXPECT_EQ(row_text(snapshot(run, "typed"), 1).substr(0, 25), "Range min. n1 (0 = END):7");
}

// Answers that end the program from the range dialogue, before any count.
TEST(RangeDialogue, AnswersThatEnd) {
  struct Case {
    const char* name;
    const char* answers;
    std::vector<ShownRow> rows;
  };
  const Case cases[] = {
      {"Enter alone at the first prompt, without the second",
       "keys <Enter>",
       {{"final", 1, "Range min. n1 (0 = END):"}, {"final", 2, ""}}},
      {"zero at the second prompt", "keys 4<Enter>0<Enter>", {{"final", 2, "Range max. n2 (0 = END):0"}}},
      {"lower above upper, after the second answer", "keys 9<Enter>3<Enter>", {{"final", 3, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Recording run = run_script(with_dialogue({c.answers}));
    EXPECT_EQ(run.status, 0);
    expect_rows(run, c.rows);
  }
}

// The count a snapshot shows once a run of counts has ended on a key.
TEST(CountLoop, TheCountShownWhenAKeyEnds) {
  struct Case {
    const char* name;
    std::vector<std::string> after_the_answers;
    const char* snapshot;
    const char* count;
  };
  const Case cases[] = {
      {"one count of five, then any key",
       {"keys 5<Enter>5<Enter>", "passes 2", "snap five", "keys <Esc>"},
       "five",
       " 5"},
      {"ten to ten shows eleven", {"keys 10<Enter>10<Enter>", "passes 1", "snap c", "keys a"}, "c", " 11"},
      // "a" moves on to the next count; the space, read at that count's first poll, ends.
      {"keys typed during a pass are read one per poll",
       {"keys 8<Enter>30<Enter>", "advance 0.2", "keys a<Space>"},
       "final",
       " 9"},
      {"the space bar", {"keys 20<Enter>900<Enter>", "passes 3", "keys <Space>"}, "final", " 22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Recording run = run_script(with_dialogue(c.after_the_answers));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(shown_count(snapshot(run, c.snapshot)), c.count);
  }
}

TEST(CountLoop, GrowthByATenthWalksEightToThirty) {
  std::vector<std::string> script = with_dialogue({"keys 8<Enter>30<Enter>"});
  const std::vector<std::string> expected = {" 8", " 9", " 11", " 13", " 15", " 17", " 19", " 22", " 25", " 28", " 31"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    script.push_back("passes 1");
    script.push_back("snap count" + std::to_string(i));
    script.push_back("keys a");
  }
  const Recording run = run_script(script);
  EXPECT_EQ(run.status, 0);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(shown_count(snapshot(run, "count" + std::to_string(i))), expected[i]) << i;
  }
  EXPECT_FALSE(run.script_exhausted);
}

TEST(CountLoop, SameScriptSameRun) {
  const std::vector<std::string> script =
      with_dialogue({"keys 5<Enter>5<Enter>", "passes 3", "snap p", "keys <Space>"});
  const Recording first = run_script(script);
  const Recording second = run_script(script);
  EXPECT_EQ(first.events, second.events);
  EXPECT_EQ(snapshot(first, "p").pixels, snapshot(second, "p").pixels);
  // The seed is the time of day, so another start time draws another polyline.
  const Recording later = run_script(script, kTypedRunStartUs + 3'600'000'000);
  EXPECT_NE(snapshot(first, "p").pixels, snapshot(later, "p").pixels);
}

// What the platform had been told the keys are for at each moment the
// program waited for them (blocked, or a pass's empty poll), each moment
// answered with the next of `typed`; the program must end before they run out.
std::vector<InputPurpose> purposes_at_waits(const std::vector<std::vector<KeyEvent>>& typed) {
  HeadlessPlatform platform;
  auto machine = std::make_unique<Machine>(platform);
  std::vector<InputPurpose> seen;
  platform.driver = [&](HeadlessMoment moment) {
    if (moment == HeadlessMoment::clock) return;
    if (seen.size() == typed.size()) {
      ADD_FAILURE() << "still waiting after " << seen.size() << " answers";
      platform.inject({KeyEventKind::close_request, 0, 0});
      return;
    }
    seen.push_back(platform.input_purpose());
    for (const KeyEvent& key : typed[seen.size() - 1]) platform.inject(key);
  };
  run_program(*machine);
  return seen;
}

std::vector<KeyEvent> keystrokes(std::string_view text) {
  std::vector<KeyEvent> keys;
  for (const char c : text) keys.push_back({KeyEventKind::keystroke, static_cast<std::uint8_t>(c), 0});
  return keys;
}

TEST(InputPurpose, TypedLineOnlyWhileAPromptsLineIsEdited) {
  constexpr InputPurpose any = InputPurpose::any_key, line = InputPurpose::typed_line;
  const std::vector<KeyEvent> break_key{{KeyEventKind::break_request, 0, 0}};
  struct Case {
    const char* name;
    std::vector<std::vector<KeyEvent>> typed;
    std::vector<InputPurpose> polvane, polvane386;
  };
  const Case cases[] = {
      {"title, both prompts, the passes",
       {keystrokes("x"), keystrokes("5"), keystrokes("\r"), keystrokes("5\r"), keystrokes(" ")},
       {any, line, line, line, any},
       {any, line, line, line, any}},
      // polvane's "Hit any key" after *Break* takes any key; polvane386 ends at the next key its line reads.
      {"a break at a prompt", {keystrokes("x"), break_key, keystrokes("k")}, {any, line, any}, {any, line, line}},
      // polvane's report waits for any key; polvane386 reports on the terminal and ends.
      {"an overflow report",
       {keystrokes("x"), keystrokes("29790\r29790\r"), keystrokes("k")},
       {any, line, any},
       {any, line}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(purposes_at_waits(c.typed), is_polvane() ? c.polvane : c.polvane386) << c.name;
  }
}

}  // namespace
}  // namespace polvane
