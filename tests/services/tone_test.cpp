// The title note as this program's player sounds it, the strings it refuses, and the refusal beep.
#include "services/tone.h"

#include <gtest/gtest.h>

#include "tests/support/machine_fixture.h"

namespace polvane {
namespace {

using testing::is_polvane;

// The player's timer runs at 1 193 180 / 2048 Hz.
constexpr double kPlayerTickUs = 2048.0 / 1193180.0 * 1e6;

TEST(Tone, TitleNoteHasThisProgramsPitchLengthAndReturn) {
  testing::TestMachine test;
  test.open();
  test.platform.advance_to(kTypedRunStartUs + 20'000);  // inside a system tick
  const std::int64_t called_us = test.platform.clock_us();
  play_notes(*test.machine, "o4l24d");
  ASSERT_EQ(test.platform.notes().size(), 1u);
  const RecordedNote& note = test.platform.notes().front();
  // Both players sound 7/8 of an L24 note at tempo 120 and rest the other 1/8:
  // 42 and 6 of the player's ticks.
  EXPECT_EQ(note.tone_us, 42 * kPlayerTickUs);
  EXPECT_EQ(note.rest_us, 6 * kPlayerTickUs);
  if (is_polvane()) {
    EXPECT_EQ(note.freq_hz, 1193180.0 / 1015);  // 1175.5 Hz
    EXPECT_EQ(note.start_us, called_us);
    // Returns at once: its one clock read is all the time it takes.
    EXPECT_EQ(test.platform.clock_us() - called_us, kClockReadCostUs);
  } else {
    EXPECT_EQ(note.freq_hz, 1193180.0 / 1004);  // 1188.4 Hz
    // The next system tick, 786 521 since midnight, begins at 43 200 053 853 us
    // (its number times 65 536 / 1 193 180 s, rounded up); the wait for it
    // ends with a look at the keys and a clock read.
    EXPECT_EQ(note.start_us, 43'200'053'853 + kEventCheckCostUs + kClockReadCostUs);
    // Control comes back 10 ticks before the tone's end: after 32 player ticks,
    // one system tick (65 536 / 1 193 180 s = 54 925.49 us, to the nearest us).
    EXPECT_EQ(test.platform.clock_us() - note.start_us, 54'925);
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

// A beep sounds an eighth of a second: what plays already ends when the longer of the two does, never
// sooner, so a wait for the sound to finish waits for both.
TEST(Tone, ABeepNeverShortensWhatPlays) {
  struct Case {
    const char* name;
    std::int64_t playing_us;  // what still plays when the beep comes, 0: nothing
    bool beep_ends_it;
  };
  const Case cases[] = {
      {"nothing playing", 0, true},
      {"a shorter sound playing", 50'000, true},
      {"a longer sound playing", 1'000'000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestMachine test;
    test.open();
    const std::int64_t playing_end_us = test.platform.clock_us() + c.playing_us;
    test.machine->tone.sound_end_us = c.playing_us > 0 ? playing_end_us : 0;
    const std::int64_t before_us = test.platform.clock_us();
    beep(*test.machine);
    const std::int64_t after_us = test.platform.clock_us();
    ASSERT_EQ(test.platform.notes().size(), 1u);
    EXPECT_EQ(test.platform.notes().front().tone_us, 125'000.0);
    const std::int64_t end_us = test.machine->tone.sound_end_us;
    if (c.beep_ends_it) {
      EXPECT_GE(end_us, before_us + 125'000);
      EXPECT_LE(end_us, after_us + 125'000);
    } else {
      EXPECT_EQ(end_us, playing_end_us);
    }
  }
}

}  // namespace
}  // namespace polvane
