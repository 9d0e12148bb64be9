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
  switch (key.kind) {
    case KeyEventKind::break_request: return "[break]";
    case KeyEventKind::key_down_only: return "[down]";
    case KeyEventKind::close_request: return "[close]";
    case KeyEventKind::keystroke: break;
  }
  if (key.character == 0) return "[s" + std::to_string(key.scan_code) + "]";
  if (key.character >= 32 && key.character < 127) return std::string(1, static_cast<char>(key.character));
  return "[c" + std::to_string(key.character) + "]";
}

// One moment the typist is asked at, and the program as it stands then.
struct Moment {
  TypingMoment when = TypingMoment::running;
  bool key_waits = false;      // a key handed over before is not taken yet
  int room = 15;               // keystrokes the keyboard buffer has room for
  bool taken_at_once = false;  // the program takes each key as it comes: none waits after it
  const char* handed = "";     // what the typist hands over at this moment
};

TEST(Typist, TypesAKeyAtATimeWhileNoneWaitsAndTheBufferHasRoom) {
  using enum TypingMoment;
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    std::vector<Moment> moments;
  };
  const Case cases[] = {
      {"nothing while a key waits, then one key a moment, as each waits until taken",
       {"ab"},
       {{running, true, 15, false, ""},
        {blocked, true, 15, false, ""},
        {running, false, 15, false, "a"},
        {running, false, 15, false, "b"},
        {running, false, 15, false, ""}}},
      {"taken at once: on while the buffer has room, resuming mid-text and into the next text",
       {"abc", "de"},
       {{running, false, 2, true, "ab"}, {running, false, 0, true, ""}, {running, false, 5, true, "cde"}}},
      {"blocked: one key into a full buffer, then no more until asked again",
       {"abc"},
       {{blocked, false, 0, true, "a"},
        {blocked, false, 0, true, "b"},
        {running, false, 0, true, ""},
        {running, false, 1, true, "c"}}},
      {"keys that take no room go in while the buffer is full",
       {"<Shift><Ctrl+Break>a<Alt>"},
       {{running, false, 0, true, "[down][break]"}, {running, false, 1, true, "a[down]"}}},
      {"named keys, escapes and a character beyond ASCII, each one key",
       {"x<Enter><F1><lt><Alt+Q><x00>\u00e9<Esc>"},
       {{running, false, 15, true, "x[c13][s59]<[s16][s3][c130][c27]"}}},
      {"an empty text adds nothing; the texts come in their order",
       {"", "a", "", "b"},
       {{running, false, 15, true, "ab"}}},
      {"a key that is none ends its text: the typist goes on with the next",
       {"a<Nope>b", "c"},
       {{running, false, 15, true, "a"}, {running, false, 15, true, "c"}}},
  };
  for (const Case& c : cases) {
    Typist typist;
    for (const std::string& text : c.texts) add_key_text(typist, text);
    for (std::size_t m = 0; m < c.moments.size(); ++m) {
      const Moment& moment = c.moments[m];
      bool waits = moment.key_waits;
      int room = moment.room;
      std::string handed;
      type_keys(
          typist, moment.when, [&] { return waits; }, [&] { return room > 0; },
          [&](const KeyEvent& key) {
            handed += describe(key);
            if (!moment.taken_at_once) {
              waits = true;
            } else if (key.kind == KeyEventKind::keystroke && room > 0) {
              --room;
            }
          });
      EXPECT_EQ(handed, moment.handed) << c.what << ", moment " << m;
    }
    EXPECT_TRUE(done_typing(typist)) << c.what;
    std::string after;
    type_keys(
        typist, TypingMoment::blocked, [] { return false; }, [] { return true; },
        [&](const KeyEvent& key) { after += describe(key); });
    EXPECT_EQ(after, "") << c.what << ": typed after the end";
  }
}

TEST(Typist, IsDoneOnlyOnceItsLastKeyIsHandedOver) {
  Typist typist;
  EXPECT_TRUE(done_typing(typist));
  const std::string text = "a<F2>";
  add_key_text(typist, text);
  EXPECT_FALSE(done_typing(typist));
  int handed = 0;
  const auto type_one = [&](TypingMoment when) {
    type_keys(
        typist, when, [] { return false; }, [] { return false; }, [&](const KeyEvent&) { ++handed; });
  };
  type_one(TypingMoment::running);  // a full buffer takes nothing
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

}  // namespace
}  // namespace polvane
