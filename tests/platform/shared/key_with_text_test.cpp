// A key-down and its text, coming apart in any timing, make one key.
#include "platform/shared/key_with_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace polvane {
namespace {

// Replays short scripts of host events and compares what comes out after each one. A key-down that
// may still type is held back until its text, a key-up, the next key-down or the end of the wait
// settles it. Small builders make the events, and run feeds them in order to one KeyWithText,
// noting each step's output as a string.
enum class Step { down, text, up, time };
// run reads only the fields its step needs, and the time only for down and time; the others keep
// their defaults.
struct Event {
  Step step;
  HostKey key = HostKey::other;
  HostModifiers modifiers{};
  std::string_view text{};
  std::int64_t at_us = 0;
};
Event down(HostKey key, HostModifiers modifiers = {}, std::int64_t at_us = 0) {
  return {Step::down, key, modifiers, {}, at_us};
}
Event text(std::string_view typed) { return {Step::text, HostKey::other, {}, typed}; }
Event up() { return {Step::up}; }
Event time(std::int64_t at_us) { return {Step::time, HostKey::other, {}, {}, at_us}; }

// What the program was handed after each event: its characters, '#' for an
// extended key, '.' for a key-down that typed nothing.
std::vector<std::string> run(const std::vector<Event>& steps) {
  KeyWithText keys;
  std::vector<std::string> seen;
  for (const Event& e : steps) {
    // A new list for each step ties an output to the event that caused it. An empty string means
    // that nothing was handed over yet.
    std::vector<KeyEvent> events;
    switch (e.step) {
      case Step::down: take_key_down(keys, e.key, e.modifiers, e.at_us, events); break;
      case Step::text: take_text(keys, e.text, events); break;
      case Step::up: end_text_wait(keys, events); break;
      case Step::time: take_time(keys, e.at_us, events); break;
    }
    std::string handed;
    for (const KeyEvent& event : events) {
      if (event.kind != KeyEventKind::keystroke) {
        handed += '.';
      } else {
        handed += event.character != 0 ? static_cast<char>(event.character) : '#';
      }
    }
    seen.push_back(handed);
  }
  return seen;
}

TEST(KeyWithText, AKeyAndTheCharacterItTypedAreOneKeyInAnyTiming) {
  const HostKey three = HostKey::digit_3, x = HostKey::letter_x;
  struct Case {
    const char* what;
    std::vector<Event> steps;
    std::vector<std::string> handed;  // after each step
  };
  // Each script has one expected string per step. The wait lasts 100,000 microseconds, its end
  // included: a key down at 1,000 is still held at 100,999 and given up at 101,000. Once settled,
  // a key gives nothing more, so the key-up after the euro sign is empty. Enter and Ctrl+A are
  // settled by the key-down itself, and the text that follows Ctrl+A is dropped rather than typed
  // twice.
  const Case cases[] = {
      {"text straight after", {down(three), text("3")}, {"", "3"}},
      {"text late, within the wait", {down(x, {}, 0), time(99'999), text("x")}, {"", "", "x"}},
      {"two keys, each with its text", {down(three), text("3"), down(x), text("x")}, {"", "3", "", "x"}},
      {"Shift held", {down(x, {.shift = true}), text("X")}, {"", "X"}},
      {"AltGr types", {down(HostKey::letter_q, {.right_alt = true}), text("@")}, {"", "@"}},
      {"a character the PC has not", {down(HostKey::other), text("\xE2\x82\xAC"), up()}, {"", ".", ""}},
      {"no text: the key-up ends the wait", {down(three), up(), text("")}, {"", ".", ""}},
      {"no text: the wait runs out", {down(three, {}, 1'000), time(100'999), time(101'000)}, {"", "", "."}},
      {"no text: the next key ends the wait", {down(three), down(x), text("x")}, {"", ".", "x"}},
      {"Shift alone, at once", {down(HostKey::shift), up()}, {".", ""}},
      {"Enter, at once", {down(HostKey::enter), up()}, {"\r", ""}},
      {"Ctrl+A, its text not typing", {down(HostKey::letter_a, {.ctrl = true}), text("a")}, {"\x01", ""}},
      {"left Alt+X, its text not typing", {down(x, {.left_alt = true}), text("x")}, {"#", ""}},
      {"an input method's text, no key-down", {text("ab")}, {"ab"}},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.steps), c.handed) << c.what;
}

}  // namespace
}  // namespace polvane
