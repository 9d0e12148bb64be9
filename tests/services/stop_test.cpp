// The tone, the normal end, the error stops and the break.
#include "services/stop.h"

#include <gtest/gtest.h>

#include "app/program.h"
#include "services/clock.h"
#include "services/tone.h"
#include "tests/support/machine_fixture.h"

namespace polvane {
namespace {

using testing::is_polvane;
using testing::row_text;
using testing::run_script;
using testing::snapshot;

constexpr double kPlayerTickUs = 2048.0 / 1193180.0 * 1e6;
const std::vector<std::string> kToTheDialogue = {"wait", "keys x", "wait"};

std::vector<std::string> with_dialogue(std::vector<std::string> rest) {
  std::vector<std::string> script = kToTheDialogue;
  script.insert(script.end(), rest.begin(), rest.end());
  return script;
}

TEST(Tone, TitleNoteHasThisProgramsPitchLengthAndReturn) {
  testing::TestMachine test;
  test.open();
  test.platform.advance_to(kDefaultStartUs + 20'000);  // inside a system tick
  const std::int64_t called_us = test.platform.clock_us();
  play_notes(*test.machine, "o4l24d");
  ASSERT_EQ(test.platform.notes().size(), 1u);
  const RecordedNote& note = test.platform.notes().front();
  EXPECT_NEAR(note.tone_us, 42 * kPlayerTickUs, 0.01);
  EXPECT_NEAR(note.rest_us, 6 * kPlayerTickUs, 0.01);
  if (is_polvane()) {
    EXPECT_NEAR(note.freq_hz, 1193180.0 / 1015, 1e-9);     // 1175.5 Hz
    EXPECT_LT(test.platform.clock_us() - called_us, 100);  // returns at once
  } else {
    EXPECT_NEAR(note.freq_hz, 1193180.0 / 1004, 1e-9);  // 1188.4 Hz
    EXPECT_NEAR(static_cast<double>(note.start_us), static_cast<double>(next_tick_us(called_us)),
                100);  // the next tick
    EXPECT_NEAR(static_cast<double>(test.platform.clock_us() - note.start_us), 32 * kPlayerTickUs, 100);
  }
}

TEST(Tone, OtherNoteStringsAreRefused) {
  testing::TestMachine test;
  test.open();
  test.platform.driver = [&](HeadlessMoment moment) {
    if (moment == HeadlessMoment::blocked) test.platform.type_text("k");  // answers polvane's report
  };
  const int status = test.exit_status_of([&] { play_notes(*test.machine, "o4l24dd"); });
  EXPECT_EQ(status, 5);
}

TEST(ProgramEnd, SoundStoppedOrFinishedAndScreenGivenBack) {
  testing::TestMachine test;
  test.open();
  play_notes(*test.machine, "o4l24d");
  const std::int64_t sound_end = test.machine->tone.sound_end_us;
  EXPECT_EQ(test.exit_status_of([&] { end_program(*test.machine); }), 0);
  EXPECT_FALSE(test.platform.screen_open());
  if (is_polvane()) {
    EXPECT_TRUE(test.platform.sound_stopped());
    EXPECT_LT(test.platform.clock_us(), sound_end);
  } else {
    EXPECT_GE(test.platform.clock_us(), sound_end);
  }
}

TEST(ErrorStop, NegativeLowerBound) {
  const Recording run = run_script(with_dialogue({"keys -5<Enter>5<Enter>", "wait", "snap report", "keys k"}));
  EXPECT_EQ(run.status, 9);
  if (is_polvane()) {
    const Surface& report = snapshot(run, "report");
    EXPECT_EQ(row_text(report, 1).substr(0, 4), "-6  ");
    EXPECT_EQ(row_text(report, 3), "Subscript out of range in building the polyline");
    EXPECT_EQ(row_text(report, 4), "");
    EXPECT_EQ(row_text(report, 5), "Hit any key to return to system");
    EXPECT_TRUE(run.console_lines.empty());
  } else {
    EXPECT_EQ(run.console_lines, (std::vector<std::string>{"", "Error 9 at pgm-ctr: 757"}));
  }
}

TEST(ErrorStop, CountThatGrowsToTheLargestInteger) {
  const Recording run = run_script(with_dialogue({"keys 29789<Enter>30000<Enter>", "wait", "snap report", "keys k"}));
  EXPECT_EQ(run.status, 6);
  if (is_polvane()) {
    const Surface& report = snapshot(run, "report");
    EXPECT_EQ(row_text(report, 1).substr(0, 7), " 32767 ");
    EXPECT_EQ(row_text(report, 3), "Overflow in building the polyline");
    EXPECT_EQ(row_text(report, 5), "Hit any key to return to system");
  } else {
    EXPECT_EQ(row_text(snapshot(run, "final"), 1).substr(0, 7), " 32767 ");
    EXPECT_EQ(run.console_lines.back(), "Error 6 at pgm-ctr: 781");
  }
}

TEST(ErrorStop, CountThatGrowsBeyondTheLargestInteger) {
  const Recording run = run_script(with_dialogue({"keys 29790<Enter>30000<Enter>", "wait", "snap report", "keys k"}));
  EXPECT_EQ(run.status, 6);
  if (is_polvane()) {
    EXPECT_EQ(row_text(snapshot(run, "report"), 4), "Overflow in growing the count");
  } else {
    EXPECT_EQ(run.console_lines.back(), "Error 6 at pgm-ctr: 503");  // told when the count is printed
  }
}

TEST(ErrorStop, NoScreenToOpen) {
  testing::TestMachine test;
  test.platform.refuse_screen("no display");
  EXPECT_EQ(run_program(*test.machine), 5);
  const std::vector<std::string>& lines = test.platform.console_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "cannot open the 640 x 480 screen: no display");
  EXPECT_EQ(lines.back(), is_polvane() ? "Illegal function call in opening the screen" : "Error 5 at pgm-ctr: 101");
}

TEST(Break, DuringThePasses) {
  if (is_polvane()) {
    const Recording run = run_script(
        with_dialogue({"keys 5<Enter>5<Enter>", "passes 2", "keys <Ctrl+Break>", "wait", "snap b", "keys k"}));
    EXPECT_EQ(run.status, 0);
    const Surface& shown = snapshot(run, "b");
    // The polyline may cross the far end of these rows.
    EXPECT_EQ(row_text(shown, 2).rfind("*Break*  ", 0), 0u);
    EXPECT_EQ(row_text(shown, 3).rfind("Hit any key to return to system  ", 0), 0u);
  } else {
    // Seen only when a keystroke is read: the passes go on until then, and the end is silent.
    const Recording run = run_script(
        with_dialogue({"keys 5<Enter>5<Enter>", "passes 2", "keys <Ctrl+Break>", "passes 5", "snap still", "keys a"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.snapshots.front().name, "still");
    EXPECT_TRUE(run.console_lines.empty());
  }
}

TEST(Break, AtTheTitleScreen) {
  const Recording run = run_script({"wait", "keys <Ctrl+Break>", "wait", "snap b", "keys k"});
  EXPECT_EQ(run.status, 0);
  if (is_polvane()) {
    EXPECT_EQ(row_text(snapshot(run, "b"), 19), "*Break*");
    EXPECT_EQ(row_text(snapshot(run, "b"), 20), "Hit any key to return to system");
  } else {
    // The press ends the wait; the request is seen when the first prompt is printed.
    EXPECT_EQ(row_text(snapshot(run, "final"), 1), "");
    EXPECT_EQ(run.snapshots.front().name, "final");
  }
}

TEST(Break, InTheLineEditor) {
  if (is_polvane()) {
    const Recording run = run_script(with_dialogue({"keys 12<Ctrl+C>", "wait", "snap b", "keys k"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(row_text(snapshot(run, "b"), 1), "Range min. n1 (0 = END):12*Break*");
    EXPECT_EQ(row_text(snapshot(run, "b"), 2), "Hit any key to return to system");
  } else {
    const Recording run =
        run_script(with_dialogue({"keys 1", "wait", "keys <Ctrl+Break>", "wait", "snap b", "keys 2"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(row_text(snapshot(run, "b"), 1).substr(0, 25), "Range min. n1 (0 = END):1");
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
  EXPECT_LT(test.platform.empty_polls(), 5u);  // at once, not at some later poll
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
