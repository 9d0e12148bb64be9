// A browser's key codes as PC keystrokes, with no window toolkit at all.
#include "platform/shared/host_keys.h"

#include <gtest/gtest.h>

#include <string_view>

namespace polvane {
namespace {

// Drives the key translation from tables of browser code names and held modifiers. A code becomes
// a HostKey through host_key_of_code; translate_key_down then turns it into a KeyEvent, or
// window_key into an action of the window. Text takes a second path, in which takes_text_input
// decides from the modifiers whether it counts and translate_text makes keystrokes of it. The two
// paths divide the work: a plain letter gives a mere key-down on the first, because its character
// arrives on the second.
constexpr HostModifiers kNone{}, kShift{.shift = true}, kCtrl{.ctrl = true}, kLeftAlt{.left_alt = true},
    kRightAlt{.right_alt = true}, kNumLock{.num_lock = true};

// A keystroke in this table carries a character or a scan code, with the other at 0: Enter is 13
// and 0, F1 is 0 and 59. Ctrl turns a letter into its place in the alphabet, so Ctrl+A is 1 and
// Ctrl+Z is 26.
TEST(HostKeys, BrowserCodesBecomePcKeystrokes) {
  struct Case {
    std::string_view code;
    HostModifiers modifiers;
    KeyEventKind kind;
    std::uint8_t character, scan_code;
  };
  constexpr KeyEventKind kKey = KeyEventKind::keystroke, kDown = KeyEventKind::key_down_only;
  // Scan codes depend on the modifier and can't be had by counting on: F1 is 59 plain, 84 with
  // Shift and 94 with Ctrl, and F10 is 68 but F11 is 133. With NumLock on, Numpad7 types a digit
  // and so is only a key-down; Ctrl makes it Ctrl+Home, 119, even then.
  const Case cases[] = {
      {"Enter", kNone, kKey, 13, 0},
      {"NumpadEnter", kNone, kKey, 13, 0},
      {"Escape", kNone, kKey, 27, 0},
      {"Backspace", kNone, kKey, 8, 0},
      {"Tab", kNone, kKey, 9, 0},
      {"Tab", kShift, kKey, 0, 15},
      {"Enter", kCtrl, kKey, 10, 0},
      {"KeyA", kCtrl, kKey, 1, 0},
      {"KeyZ", kCtrl, kKey, 26, 0},
      {"BracketLeft", kCtrl, kKey, 27, 0},
      {"Backslash", kCtrl, kKey, 28, 0},
      {"BracketRight", kCtrl, kKey, 29, 0},
      {"Digit6", kCtrl, kKey, 30, 0},
      {"Minus", kCtrl, kKey, 31, 0},
      {"Digit2", kCtrl, kKey, 0, 3},
      {"Backspace", kCtrl, kKey, 127, 0},
      {"Tab", kCtrl, kKey, 0, 148},
      {"F1", kNone, kKey, 0, 59},
      {"F5", kNone, kKey, 0, 63},
      {"F10", kNone, kKey, 0, 68},
      {"F11", kNone, kKey, 0, 133},
      {"F12", kNone, kKey, 0, 134},
      {"F1", kShift, kKey, 0, 84},
      {"F11", kShift, kKey, 0, 135},
      {"F1", kCtrl, kKey, 0, 94},
      {"F12", kCtrl, kKey, 0, 138},
      {"F10", kLeftAlt, kKey, 0, 113},
      {"F12", kLeftAlt, kKey, 0, 140},
      {"Home", kNone, kKey, 0, 71},
      {"ArrowUp", kNone, kKey, 0, 72},
      {"PageUp", kNone, kKey, 0, 73},
      {"ArrowLeft", kNone, kKey, 0, 75},
      {"ArrowRight", kNone, kKey, 0, 77},
      {"End", kNone, kKey, 0, 79},
      {"ArrowDown", kNone, kKey, 0, 80},
      {"PageDown", kNone, kKey, 0, 81},
      {"Insert", kNone, kKey, 0, 82},
      {"Delete", kNone, kKey, 0, 83},
      {"ArrowLeft", kCtrl, kKey, 0, 115},
      {"ArrowRight", kCtrl, kKey, 0, 116},
      {"End", kCtrl, kKey, 0, 117},
      {"PageDown", kCtrl, kKey, 0, 118},
      {"Home", kCtrl, kKey, 0, 119},
      {"PageUp", kCtrl, kKey, 0, 132},
      {"ArrowUp", kCtrl, kKey, 0, 141},
      {"Home", kLeftAlt, kKey, 0, 151},
      {"KeyQ", kLeftAlt, kKey, 0, 16},
      {"KeyP", kLeftAlt, kKey, 0, 25},
      {"KeyA", kLeftAlt, kKey, 0, 30},
      {"KeyL", kLeftAlt, kKey, 0, 38},
      {"KeyZ", kLeftAlt, kKey, 0, 44},
      {"KeyM", kLeftAlt, kKey, 0, 50},
      {"Digit1", kLeftAlt, kKey, 0, 120},
      {"Digit0", kLeftAlt, kKey, 0, 129},
      {"Minus", kLeftAlt, kKey, 0, 130},
      {"Equal", kLeftAlt, kKey, 0, 131},
      {"Escape", kLeftAlt, kKey, 0, 1},
      {"Numpad7", kNone, kKey, 0, 71},
      {"NumpadDecimal", kNone, kKey, 0, 83},
      {"Numpad7", kNumLock, kDown, 0, 0},
      {"Numpad7", {.ctrl = true, .num_lock = true}, kKey, 0, 119},
      {"ShiftLeft", kNone, kDown, 0, 0},
      {"ControlRight", kCtrl, kDown, 0, 0},
      {"AltLeft", kLeftAlt, kDown, 0, 0},
      {"MetaLeft", kNone, kDown, 0, 0},
      {"CapsLock", kNone, kDown, 0, 0},
      {"NumLock", kNone, kDown, 0, 0},
      {"Pause", kNone, kDown, 0, 0},
      {"KeyA", kNone, kDown, 0, 0},
      {"KeyA", kShift, kDown, 0, 0},
      {"KeyQ", kRightAlt, kDown, 0, 0},  // AltGr types a character
      {"Space", kNone, kDown, 0, 0},
      {"Pause", kCtrl, KeyEventKind::break_request, 0, 0},
      {"ScrollLock", kCtrl, KeyEventKind::break_request, 0, 0},
  };
  for (const Case& c : cases) {
    // A code that names no known key still passes through here as HostKey::other: Space does so,
    // and must come out as a key-down without character or scan code.
    const KeyEvent event = translate_key_down(host_key_of_code(c.code), c.modifiers);
    EXPECT_EQ(event.kind, c.kind) << c.code;
    EXPECT_EQ(event.character, c.character) << c.code;
    EXPECT_EQ(event.scan_code, c.scan_code) << c.code;
  }
}

// The match is exact in case and length. The function keys end at F12, and their number is not
// read leniently: F01, F+1 and F1 with a trailing space are all refused.
TEST(HostKeys, CodesOfOtherKeysAndMisspeltCodesAreNoKnownKey) {
  const std::string_view codes[] = {"",       "Space",   "Keya",    "KeyAB",     "Key1",          "Key",   "Digit",
                                    "DigitA", "Digit10", "F",       "F0",        "F01",           "F13",   "F1 ",
                                    "F+1",    "Fn",      "Numpad5", "NumpadAdd", "IntlBackslash", "enter", "Shift"};
  for (const std::string_view code : codes) EXPECT_EQ(host_key_of_code(code), HostKey::other) << code;
}

// Either Alt with Enter toggles the full screen, but Ctrl or Shift held as well cancels it.
// NumLock is a state rather than a held key, so it must not matter.
TEST(HostKeys, OnlyAltEnterAndPrintScreenAreTheWindows) {
  struct Case {
    std::string_view code;
    HostModifiers modifiers;
    WindowKey expected;
  };
  const Case cases[] = {
      {"Enter", kLeftAlt, WindowKey::toggle_fullscreen},
      {"Enter", kRightAlt, WindowKey::toggle_fullscreen},
      {"NumpadEnter", kLeftAlt, WindowKey::toggle_fullscreen},
      {"Enter", {.left_alt = true, .num_lock = true}, WindowKey::toggle_fullscreen},
      {"PrintScreen", kNone, WindowKey::save_screenshot},
      {"PrintScreen", kShift, WindowKey::save_screenshot},
      {"Enter", kNone, WindowKey::none},
      {"Enter", kCtrl, WindowKey::none},
      {"Enter", {.ctrl = true, .left_alt = true}, WindowKey::none},
      {"Enter", {.shift = true, .right_alt = true}, WindowKey::none},
      {"KeyA", kLeftAlt, WindowKey::none},
      {"F4", kLeftAlt, WindowKey::none},
      {"Pause", kCtrl, WindowKey::none},
  };
  for (const Case& c : cases) EXPECT_EQ(window_key(host_key_of_code(c.code), c.modifiers), c.expected) << c.code;
}

// With Ctrl or left Alt the key-down has already become a keystroke, for example 1 for Ctrl+A, so
// taking its text too would type a second key. Ctrl wins over right Alt.
TEST(HostKeys, TextIsTakenUnlessCtrlOrLeftAltIsHeld) {
  const std::pair<HostModifiers, bool> cases[] = {
      {kNone, true},
      {kShift, true},
      {{.shift = true, .right_alt = true}, true},  // AltGr types characters
      {kNumLock, true},
      {kCtrl, false},
      {kLeftAlt, false},
      {{.ctrl = true, .right_alt = true}, false},
  };
  for (const auto& [modifiers, expected] : cases) {
    // A failure prints the modifiers as five digits in this order, so Ctrl alone reads 01000.
    EXPECT_EQ(takes_text_input(modifiers), expected)
        << modifiers.shift << modifiers.ctrl << modifiers.left_alt << modifiers.right_alt << modifiers.num_lock;
  }
}

// The text is UTF-8, and each character that code page 437 can show gives one keystroke. The rest
// are skipped without ending the text, so the first row's six characters give five keys.
TEST(HostKeys, TextBecomesCodePage437Keystrokes) {
  struct Case {
    std::string_view text;
    std::vector<std::uint8_t> expected;
  };
  // The explicit lengths matter: a view of 1 byte cuts the two-byte é in half, and a view of 3
  // keeps the NUL between x and y, which is dropped while the y after it still counts.
  const Case cases[] = {
      {"a \u00e9\u00a3\u4e00Z", {'a', ' ', 130, 156, 'Z'}},  // CJK has no byte: dropped
      {"\t\r\x7f", {}},                                      // control characters are keys, not text
      {std::string_view("ab", 1), {'a'}},                    // the text ends where its view does
      {std::string_view("\u00e9", 1), {}},                   // a character cut short
      {std::string_view("x\0y", 3), {'x', 'y'}},
  };
  for (const Case& c : cases) {
    const std::vector<KeyEvent> keys = translate_text(c.text);
    // The sizes must agree before the loop, which indexes the expected bytes by the number of
    // keys.
    ASSERT_EQ(keys.size(), c.expected.size()) << c.text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].kind, KeyEventKind::keystroke);
      EXPECT_EQ(keys[i].character, c.expected[i]) << c.text << " at " << i;
    }
  }
}

}  // namespace
}  // namespace polvane
