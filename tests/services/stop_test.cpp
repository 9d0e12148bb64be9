// The normal end, the error stops, the break and the closed window.
#include "services/stop.h"

#include <gtest/gtest.h>

#include "app/program.h"
#include "services/keyboard.h"
#include "services/tone.h"
#include "tests/support/machine_fixture.h"

namespace polvane {
namespace {

using testing::expect_rows;
using testing::is_polvane;
using testing::lit_pixels;
using testing::row_text;
using testing::run_script;
using testing::ShownRow;
using testing::with_dialogue;

TEST(ProgramEnd, SoundStoppedOrFinishedAndScreenGivenBack) {
  testing::TestMachine test;
  test.open();
  play_notes(*test.machine, "o4l24d");
  ASSERT_EQ(test.platform.notes().size(), 1u);
  const std::int64_t note_start = test.platform.notes().front().start_us;
  const std::int64_t sound_end = test.machine->tone.sound_end_us;
  const std::int64_t ending_at = test.platform.clock_us();
  EXPECT_EQ(test.exit_status_of([&] { end_program(*test.machine); }), 0);
  EXPECT_FALSE(test.platform.screen_open());
  // The note with its rest is 48 player ticks, 82 388.24 us.
  if (is_polvane()) {
    // Timed from the clock read just after the note started, rounded up.
    EXPECT_EQ(sound_end, note_start + kClockReadCostUs + 82'389);
    EXPECT_TRUE(test.platform.sound_stopped());
    EXPECT_EQ(test.platform.clock_us(), ending_at);  // stops it, not waiting
  } else {
    // Timed from the tick the note started on (before the look at the keys
    // and the clock read), to the nearest us.
    EXPECT_EQ(sound_end, note_start - kEventCheckCostUs - kClockReadCostUs + 82'388);
    // The wait for the end finishes with a look at the keys and a clock read.
    EXPECT_EQ(test.platform.clock_us(), sound_end + kEventCheckCostUs + kClockReadCostUs);
  }
}

// An error while the program runs: polvane reports it on the screen and waits
// for a key, polvane386 closes the screen and tells the terminal.
TEST(ErrorStop, ReportsOfTheRun) {
  struct Case {
    const char* name;
    const char* answers;
    int status;
    std::vector<ShownRow> polvane_report;
    std::vector<ShownRow> polvane386_rows;
    std::vector<std::string> polvane386_console;
  };
  const Case cases[] = {
      {"negative lower bound",
       "keys -5<Enter>5<Enter>",
       9,
       {{"report", 1, "-6  ", false},
        {"report", 3, "Subscript out of range in building the polyline"},
        {"report", 4, ""},
        {"report", 5, "Hit any key to return to system"}},
       {},
       {"", "Error 9 at pgm-ctr: 757"}},
      {"count that grows to the largest integer",
       "keys 29789<Enter>30000<Enter>",
       6,
       {{"report", 1, " 32767 ", false},
        {"report", 3, "Overflow in building the polyline"},
        {"report", 5, "Hit any key to return to system"}},
       {{"final", 1, " 32767 ", false}},
       {"", "Error 6 at pgm-ctr: 781"}},
      // polvane386 tells of it when the count is printed.
      {"count that grows beyond the largest integer",
       "keys 29790<Enter>30000<Enter>",
       6,
       {{"report", 4, "Overflow in growing the count"}},
       {},
       {"", "Error 6 at pgm-ctr: 503"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Recording run = run_script(with_dialogue({c.answers, "wait", "snap report", "keys k"}));
    EXPECT_EQ(run.status, c.status);
    if (is_polvane()) {
      expect_rows(run, c.polvane_report);
      EXPECT_TRUE(run.terminal_lines.empty());
    } else {
      expect_rows(run, c.polvane386_rows);
      EXPECT_EQ(run.terminal_lines, c.polvane386_console);
    }
  }
}

TEST(ErrorStop, NoScreenToOpen) {
  testing::TestMachine test;
  test.platform.refuse_screen("no display");
  EXPECT_EQ(run_program(*test.machine), 5);
  const std::vector<std::string>& lines = test.platform.terminal_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "cannot open the 640 x 480 screen: no display");
  EXPECT_EQ(lines.back(), is_polvane() ? "Illegal function call in opening the screen" : "Error 5 at pgm-ctr: 101");
}

// A break ends the program with success: polvane shows it and waits for a
// key, polvane386 ends silently once it sees it.
TEST(Break, WhereverItIsPressed) {
  struct Expected {
    std::vector<std::string> script;
    std::vector<ShownRow> rows;
    const char* first_snapshot;
  };
  struct Case {
    const char* name;
    Expected polvane, polvane386;
  };
  const Case cases[] = {
      // The polyline may cross the far end of polvane's rows. polvane386 sees
      // the break only when a keystroke is read: the passes go on until then.
      {"during the passes",
       {with_dialogue({"keys 5<Enter>5<Enter>", "passes 2", "keys <Ctrl+Break>", "wait", "snap b", "keys k"}),
        {{"b", 2, "*Break*  ", false}, {"b", 3, "Hit any key to return to system  ", false}},
        "b"},
       {with_dialogue({"keys 5<Enter>5<Enter>", "passes 2", "keys <Ctrl+Break>", "passes 5", "snap still", "keys a"}),
        {},
        "still"}},
      // polvane386: the press ends the wait; the request is seen when the first prompt is printed.
      {"at the title screen",
       {{"wait", "keys <Ctrl+Break>", "wait", "snap b", "keys k"},
        {{"b", 19, "*Break*"}, {"b", 20, "Hit any key to return to system"}},
        "b"},
       {{"wait", "keys <Ctrl+Break>", "wait", "snap b", "keys k"}, {{"final", 1, ""}}, "final"}},
      {"in the line editor",
       {with_dialogue({"keys 12<Ctrl+C>", "wait", "snap b", "keys k"}),
        {{"b", 1, "Range min. n1 (0 = END):12*Break*"}, {"b", 2, "Hit any key to return to system"}},
        "b"},
       {with_dialogue({"keys 1", "wait", "keys <Ctrl+Break>", "wait", "snap b", "keys 2"}),
        {{"b", 1, "Range min. n1 (0 = END):1", false}},
        "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Expected& expected = is_polvane() ? c.polvane : c.polvane386;
    const Recording run = run_script(expected.script);
    EXPECT_EQ(run.status, 0);
    expect_rows(run, expected.rows);
    ASSERT_FALSE(run.snapshots.empty());
    EXPECT_EQ(run.snapshots.front().name, expected.first_snapshot);
    EXPECT_TRUE(run.terminal_lines.empty());
  }
}

// A break cannot interrupt an error report, which keeps its status. polvane
// shows the report whole and the break key only answers its last question;
// polvane386 has closed the screen and told the terminal without looking at
// the keys.
TEST(Break, DuringAnErrorReport) {
  struct Case {
    const char* name;
    bool waiting_as_it_begins;  // else pressed at the report's last question
  };
  for (const Case c : {Case{"taken just before the report", true}, Case{"pressed at its last question", false}}) {
    SCOPED_TRACE(c.name);
    testing::TestMachine test;
    test.open();
    test.platform.driver = [&](HeadlessMoment moment) {
      if (moment != HeadlessMoment::blocked) return;
      if (c.waiting_as_it_begins)
        test.platform.type_text("k");
      else
        test.platform.inject({KeyEventKind::break_request, 0, 0});
    };
    if (c.waiting_as_it_begins) {
      test.platform.inject({KeyEventKind::break_request, 0, 0});
      take_key_events(*test.machine);
    }
    const int status = test.exit_status_of(
        [&] { error_stop(*test.machine, ErrorNumber::subscript_out_of_range, ErrorPlace::allocating_polyline); });
    EXPECT_EQ(status, 9);
    EXPECT_FALSE(test.platform.screen_open());
    EXPECT_TRUE(test.platform.notes().empty());
    const Surface& screen = test.machine->screen.surface;
    if (is_polvane()) {
      const std::vector<std::string> rows = {"", "Subscript out of range in building the polyline", "",
                                             "Hit any key to return to system", ""};
      for (std::size_t row = 0; row < rows.size(); ++row)
        EXPECT_EQ(row_text(screen, static_cast<int>(row) + 1), rows[row]) << "row " << row + 1;
      // It waited once: what ended it was the answer to its last question.
      EXPECT_EQ(test.platform.blocks(), 1u);
      EXPECT_FALSE(test.platform.events_pending());
      EXPECT_TRUE(test.platform.terminal_lines().empty());
    } else {
      EXPECT_EQ(lit_pixels(screen), 0);
      EXPECT_EQ(test.platform.blocks(), 0u);
      EXPECT_EQ(test.platform.terminal_lines(), (std::vector<std::string>{"", "Error 9 at pgm-ctr: 757"}));
    }
  }
}

TEST(CloseWindow, DuringThePasses) {
  testing::TestMachine test;
  int blocks = 0;
  test.platform.driver = [&](HeadlessMoment moment) {
    if (moment == HeadlessMoment::blocked) test.platform.type_text(++blocks == 1 ? "x" : "500\r900\r");
    if (moment == HeadlessMoment::empty_poll && test.platform.empty_polls() == 3) {
      test.platform.inject({KeyEventKind::close_request, 0, 0});
    }
  };
  EXPECT_EQ(run_program(*test.machine), 0);
  EXPECT_FALSE(test.platform.screen_open());
  // At once: the next look at the keys, before another poll.
  EXPECT_EQ(test.platform.empty_polls(), 3u);
}

// Closing the window ends at once; a report under way keeps its status.
TEST(CloseWindow, EndsTheProgram) {
  struct Case {
    std::string lower_bound;
    int status;
  };
  for (const Case& c : {Case{"", 0}, Case{"-5", 9}}) {
    testing::TestMachine test;
    int blocks = 0;
    test.platform.driver = [&](HeadlessMoment moment) {
      if (moment != HeadlessMoment::blocked) return;
      ++blocks;
      if (blocks == 1)
        test.platform.type_text("x");
      else if (blocks == 2 && !c.lower_bound.empty())
        test.platform.type_text(c.lower_bound + "\r5\r");
      else
        test.platform.inject({KeyEventKind::close_request, 0, 0});
    };
    EXPECT_EQ(run_program(*test.machine), c.status) << c.lower_bound;
    EXPECT_FALSE(test.platform.screen_open());
  }
}

}  // namespace
}  // namespace polvane
