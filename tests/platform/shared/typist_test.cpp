// The typist: a key at a time while none waits, a keystroke only while the
// keyboard buffer has room, unless the program is blocked.
#include "platform/shared/typist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace polvane {
namespace {

// A key as the tables write it: a printable character as itself, the rest in brackets.
std::string describe(const KeyEvent& key) {
  // Only a keystroke leaves the switch and is told by its codes; the other kinds return a fixed
  // name, whatever codes the event carries.
  switch (key.kind) {
    case KeyEventKind::break_request: return "[break]";
    case KeyEventKind::key_down_only: return "[down]";
    case KeyEventKind::close_request: return "[close]";
    case KeyEventKind::keystroke: break;
  }
  // A character of 0 means the key has none, so the scan code tells it: F1 reads [s59] and Alt+Q
  // [s16].
  if (key.character == 0) return "[s" + std::to_string(key.scan_code) + "]";
  if (key.character >= 32 && key.character < 127) return std::string(1, static_cast<char>(key.character));
  return "[c" + std::to_string(key.character) + "]";
}

// One moment the typist is asked at, and the program as it stands then.
struct Moment {
  TypingMoment when = TypingMoment::clock;
  bool key_waits = false;      // a key handed over before is not taken yet
  int room = 15;               // keystrokes the keyboard buffer has room for
  bool taken_at_once = false;  // the program takes each key as it comes: none waits after it
  const char* handed = "";     // what the typist hands over at this moment
  std::int64_t now_us = 0;     // the clock
};

// The moments are asked in order of one typist, so each starts from the text and the waits where
// the one before left off.
struct TypingCase {
  const char* what;
  std::vector<std::string> texts;
  std::vector<Moment> moments;
};

// Asks the typist at each of the case's moments, and once more after the last.
void type_through(const TypingCase& c) {
  Typist typist;
  for (const std::string& text : c.texts) add_key_text(typist, text);
  for (std::size_t m = 0; m < c.moments.size(); ++m) {
    const Moment& moment = c.moments[m];
    // Copies, because the callbacks below change them as keys are handed over; the next moment
    // starts from its own values in the table.
    bool waits = moment.key_waits;
    int room = moment.room;
    std::string handed;
    // The callbacks hold waits and room by reference, so after each key type_keys sees what that
    // key changed. With a room of 2 and each key taken at once, "abc" gives a, then b with the
    // room at 0, and stops: "ab".
    type_keys(
        typist, moment.when, moment.now_us, [&] { return waits; }, [&] { return room > 0; },
        [&](const KeyEvent& key) {
          handed += describe(key);
          if (!moment.taken_at_once) {
            waits = true;
          } else if (key.kind == KeyEventKind::keystroke && room > 0) {
            // Shift and Ctrl+Break use no room, and the check for room keeps a key given to a
            // blocked program with a full buffer from taking the count below 0.
            --room;
          }
        });
    EXPECT_EQ(handed, moment.handed) << c.what << ", moment " << m;
  }
  // A case's moments must use up its texts, waits at the end included, or it fails here.
  EXPECT_TRUE(done_typing(typist)) << c.what;
  std::string after;
  type_keys(
      typist, TypingMoment::blocked, 0, [] { return false; }, [] { return true; },
      [&](const KeyEvent& key) { after += describe(key); });
  EXPECT_EQ(after, "") << c.what << ": typed after the end";
}
TEST(Typist, TypesAKeyAtATimeWhileNoneWaitsAndTheBufferHasRoom) {
  using enum TypingMoment;
  // A moment's row gives when, key_waits, room, taken_at_once and handed. In the case with the
  // unknown key, the first moment ends after a though there is room, b is dropped, and c comes
  // only when the typist is asked again.
  const TypingCase cases[] = {
      {"nothing while a key waits, then one key a moment, as each waits until taken",
       {"ab"},
       {{clock, true, 15, false, ""},
        {blocked, true, 15, false, ""},
        {clock, false, 15, false, "a"},
        {clock, false, 15, false, "b"},
        {clock, false, 15, false, ""}}},
      {"taken at once: on while the buffer has room, resuming mid-text and into the next text",
       {"abc", "de"},
       {{clock, false, 2, true, "ab"}, {clock, false, 0, true, ""}, {clock, false, 5, true, "cde"}}},
      {"blocked: one key into a full buffer, then no more until asked again",
       {"abc"},
       {{blocked, false, 0, true, "a"},
        {blocked, false, 0, true, "b"},
        {clock, false, 0, true, ""},
        {clock, false, 1, true, "c"}}},
      {"keys that take no room go in while the buffer is full",
       {"<Shift><Ctrl+Break>a<Alt>"},
       {{clock, false, 0, true, "[down][break]"}, {clock, false, 1, true, "a[down]"}}},
      {"named keys, escapes and a character beyond ASCII, each one key",
       {"x<Enter><F1><lt><Alt+Q><x00>\u00e9<Esc>"},
       {{clock, false, 15, true, "x[c13][s59]<[s16][s3][c130][c27]"}}},
      {"an empty text adds nothing; the texts come in their order",
       {"", "a", "", "b"},
       {{clock, false, 15, true, "ab"}}},
      {"a key that is none ends its text: the typist goes on with the next",
       {"a<Nope>b", "c"},
       {{clock, false, 15, true, "a"}, {clock, false, 15, true, "c"}}},
  };
  for (const TypingCase& c : cases) type_through(c);
}

TEST(Typist, IsDoneOnlyOnceItsLastKeyIsHandedOver) {
  Typist typist;
  EXPECT_TRUE(done_typing(typist));
  const std::string text = "a<F2>";
  add_key_text(typist, text);
  EXPECT_FALSE(done_typing(typist));
  int handed = 0;
  // The callbacks say that no key waits and that the buffer is full, so a clock moment hands over
  // nothing and a blocked one a single keystroke.
  const auto type_one = [&](TypingMoment when) {
    type_keys(
        typist, when, 0, [] { return false; }, [] { return false; }, [&](const KeyEvent&) { ++handed; });
  };
  type_one(TypingMoment::clock);  // a full buffer takes nothing
  EXPECT_EQ(handed, 0);
  EXPECT_FALSE(done_typing(typist));
  type_one(TypingMoment::blocked);
  EXPECT_EQ(handed, 1);
  EXPECT_FALSE(done_typing(typist));
  // The last key, into a full buffer: the text is done with it.
  type_one(TypingMoment::blocked);
  EXPECT_EQ(handed, 2);
  EXPECT_TRUE(done_typing(typist));
}

TEST(Typist, WaitsWhereTheTextSays) {
  using enum TypingMoment;
  // Microseconds in a second: an advance of 2 begun at 10 * s still holds at 12 * s - 1 and is
  // over at 12 * s.
  constexpr std::int64_t s = 1'000'000;
  // One blocked moment ends two waits in a row, but two counts of one pass need two polls. An
  // advance starts at the first moment that finds the key before it taken: a goes out at 0 and is
  // found taken only at 5 * s, so b is due at 6 * s. Being blocked does not cut an advance short,
  // as the moment at 6 * s - 1 shows.
  const TypingCase cases[] = {
      {"<passes N>: N polls that found no key, a clock read none of them",
       {"<passes 2>x"},
       {{empty_poll, false, 15, true, ""}, {clock, false, 15, true, ""}, {empty_poll, false, 15, true, "x"}}},
      {"<passes N> counts from the key before it taken, the poll that finds none first",
       {"a<passes 1>b"},
       {{clock, false, 15, false, "a"}, {empty_poll, true, 15, false, ""}, {empty_poll, false, 15, false, "b"}}},
      {"a poll counts once, however many waits it ends and begins",
       {"<passes 1><passes 1>x"},
       {{empty_poll, false, 15, true, ""}, {empty_poll, false, 15, true, "x"}}},
      {"a program blocked polls no more: it ends <passes N>",
       {"<passes 500>x"},
       {{empty_poll, false, 15, true, ""}, {blocked, false, 15, true, "x"}}},
      {"<wait>: until the program is blocked, again after the key before it is taken",
       {"<wait>x<wait><wait>y"},
       {{empty_poll, false, 15, false, ""},
        {clock, false, 15, false, ""},
        {blocked, false, 15, false, "x"},
        {clock, false, 15, false, ""},
        {blocked, false, 15, false, "y"}}},
      {"<advance S>: S on from where it began, on the caller's clock",
       {"<advance 2>x<advance 0>y"},
       {{clock, false, 15, true, "", 10 * s},
        {empty_poll, false, 15, true, "", 12 * s - 1},
        {clock, false, 15, true, "xy", 12 * s}}},
      {"<advance S> begins once the key before it is taken",
       {"a<advance 1>b"},
       {{clock, false, 15, false, "a", 0},
        {clock, true, 15, false, "", 5 * s},
        {clock, false, 15, false, "", 5 * s},
        {blocked, false, 15, false, "", 6 * s - 1},
        {clock, false, 15, false, "b", 6 * s}}},
      {"a wait at the end keeps the typist busy until it is over",
       {"x<passes 1>"},
       {{clock, false, 15, true, "x"}, {clock, false, 15, true, ""}, {empty_poll, false, 15, true, ""}}},
  };
  for (const TypingCase& c : cases) type_through(c);
}

TEST(Typist, TellsWhenAnAdvanceIsOver) {
  const std::string text = "<passes 1><advance 0.25>x";
  Typist typist;
  add_key_text(typist, text);
  const auto type_at = [&](TypingMoment when, std::int64_t now_us) {
    type_keys(
        typist, when, now_us, [] { return false; }, [] { return true; }, [](const KeyEvent&) {});
  };
  type_at(TypingMoment::clock, 0);
  EXPECT_EQ(typist_due_us(typist), std::nullopt) << "only an advance has a time to wait for";
  // This one empty poll ends the passes and starts the advance at the time of this call, not at 0:
  // 1'000'000 + 250'000 gives 1'250'000.
  type_at(TypingMoment::empty_poll, 1'000'000);
  EXPECT_EQ(typist_due_us(typist), 1'250'000);
  EXPECT_FALSE(done_typing(typist));
  // The due time itself counts as over, and the x goes out in the same call, which leaves nothing
  // to type.
  type_at(TypingMoment::blocked, 1'250'000);
  EXPECT_EQ(typist_due_us(typist), std::nullopt);
  EXPECT_TRUE(done_typing(typist));
}

}  // namespace
}  // namespace polvane
