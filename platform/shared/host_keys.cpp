/*
 * Turns key-downs and typed text into PC keystrokes: a character code, or character 0 with a scan
 * code for a key without one. translate_key_down tries Break, the modifiers, the function keys,
 * the cursor block and then the Ctrl and Alt tables, and leaves plain characters to text input.
 * key_down_events joins both paths: may_type says whether the text may stand for the key, and
 * translate_text makes bytes of it. host_key_of_code brings a browser's names to the same HostKey
 * values.
 */
#include "platform/shared/host_keys.h"

#include <charconv>
#include <optional>

#include "platform/pc_keys.h"
#include "platform/shared/code_page_437.h"
#include "platform/shared/utf8.h"

namespace polvane {
namespace {

KeyEvent character(std::uint8_t code) { return {KeyEventKind::keystroke, code, 0}; }
KeyEvent extended(int scan_code) { return {KeyEventKind::keystroke, 0, static_cast<std::uint8_t>(scan_code)}; }
KeyEvent key_down_only() { return {KeyEventKind::key_down_only, 0, 0}; }

enum class Held { none, shift, ctrl, alt };

// One modifier wins when several are held: left Alt over Ctrl over Shift. Right Alt is not looked
// at, so alone it counts as none.
Held held_of(HostModifiers modifiers) {
  if (modifiers.left_alt) return Held::alt;
  if (modifiers.ctrl) return Held::ctrl;
  if (modifiers.shift) return Held::shift;
  return Held::none;
}

// Where `key` stands in the run from `first` to `last`, if it is in it.
std::optional<int> index_in(HostKey key, HostKey first, HostKey last) {
  // Rests on the run's enumerators being consecutive: digit_6 in the run from digit_1 to digit_9
  // gives 5.
  if (key < first || key > last) return std::nullopt;
  return static_cast<int>(key) - static_cast<int>(first);
}

// The cursor block's codes: plain, with Ctrl, with Alt.
struct CursorKey {
  HostKey key;
  HostKey keypad;
  // Shift has no column: cursor_key gives the plain code for it.
  int plain, ctrl, alt;
};
constexpr CursorKey kCursorKeys[] = {
    {HostKey::home, HostKey::keypad_7, pc_key::kHome, pc_key::kCtrlHome, 151},
    {HostKey::up, HostKey::keypad_8, pc_key::kUp, 141, 152},
    {HostKey::page_up, HostKey::keypad_9, pc_key::kPageUp, pc_key::kCtrlPageUp, 153},
    {HostKey::left, HostKey::keypad_4, pc_key::kLeft, pc_key::kCtrlLeft, 155},
    {HostKey::right, HostKey::keypad_6, pc_key::kRight, pc_key::kCtrlRight, 157},
    {HostKey::end, HostKey::keypad_1, pc_key::kEnd, pc_key::kCtrlEnd, 159},
    {HostKey::down, HostKey::keypad_2, pc_key::kDown, 145, 160},
    {HostKey::page_down, HostKey::keypad_3, pc_key::kPageDown, pc_key::kCtrlPageDown, 161},
    {HostKey::insert, HostKey::keypad_0, pc_key::kInsert, 146, 162},
    {HostKey::delete_key, HostKey::keypad_period, pc_key::kDelete, 147, 163},
};

// Each run counts on from the code of its first key: Shift+F3 is kShiftF1 + 2, and Ctrl+F12 is 137
// + 1 = 138. F11 and F12 have bases of their own.
std::optional<KeyEvent> function_key(HostKey key, Held held) {
  if (const auto index = index_in(key, HostKey::f1, HostKey::f10)) {
    switch (held) {
      case Held::none: return extended(pc_key::kF1 + *index);
      case Held::shift: return extended(pc_key::kShiftF1 + *index);
      case Held::ctrl: return extended(pc_key::kCtrlF1 + *index);
      case Held::alt: return extended(pc_key::kAltF1 + *index);
    }
  }
  if (const auto index = index_in(key, HostKey::f11, HostKey::f12)) {
    switch (held) {
      case Held::none: return extended(pc_key::kF11 + *index);
      case Held::shift: return extended(135 + *index);
      case Held::ctrl: return extended(137 + *index);
      case Held::alt: return extended(139 + *index);
    }
  }
  return std::nullopt;
}

// With Num Lock on, a keypad key gives nothing here, with Shift or without, and translate_key_down
// ends in a bare key-down while the digit comes as text. Ctrl or Alt overrides Num Lock, and the
// key is then the cursor block's again.
std::optional<KeyEvent> cursor_key(HostKey key, HostModifiers modifiers, Held held) {
  for (const CursorKey& entry : kCursorKeys) {
    const bool keypad = key == entry.keypad;
    if (key != entry.key && !keypad) continue;
    if (keypad && modifiers.num_lock && held != Held::ctrl && held != Held::alt) return std::nullopt;  // a digit: text
    if (held == Held::ctrl) return extended(entry.ctrl);
    if (held == Held::alt) return extended(entry.alt);
    return extended(entry.plain);
  }
  return std::nullopt;
}

// Ctrl with the keys that give control characters on a PC.
std::optional<KeyEvent> control_key(HostKey key) {
  if (const auto letter = index_in(key, HostKey::letter_a, HostKey::letter_z)) {
    // The letters give 1 to 26: Ctrl+C has index 2 and so gives character 3.
    return character(static_cast<std::uint8_t>(*letter + 1));
  }
  switch (key) {
    case HostKey::left_bracket: return character(27);
    case HostKey::backslash: return character(28);
    case HostKey::right_bracket: return character(29);
    case HostKey::digit_6: return character(30);
    case HostKey::minus: return character(31);
    // Character 0 marks an extended key, so Ctrl+2 goes out as a scan code and not as a NUL
    // character.
    case HostKey::digit_2: return extended(pc_key::kCtrl2);
    case HostKey::enter:
    case HostKey::keypad_enter: return character(10);
    case HostKey::backspace: return character(127);
    case HostKey::tab: return extended(148);
    case HostKey::escape: return character(27);
    default: return std::nullopt;
  }
}

std::optional<KeyEvent> alt_key(HostKey key) {
  if (const auto letter = index_in(key, HostKey::letter_a, HostKey::letter_z)) {
    return extended(pc_key::letter_scan_code(static_cast<char>('A' + *letter)));
  }
  // digit_0 stands before digit_1 in HostKey, but its Alt code follows that of 9. It is therefore
  // handled apart: Alt+1 to Alt+9 add 0 to 8, and Alt+0 adds 9.
  if (const auto digit = index_in(key, HostKey::digit_1, HostKey::digit_9)) return extended(pc_key::kAlt1 + *digit);
  switch (key) {
    case HostKey::digit_0: return extended(pc_key::kAlt1 + 9);
    case HostKey::minus: return extended(130);
    case HostKey::equals: return extended(131);
    case HostKey::backspace: return extended(14);
    case HostKey::enter:
    case HostKey::keypad_enter: return extended(28);
    case HostKey::escape: return extended(1);
    case HostKey::tab: return extended(165);
    default: return std::nullopt;
  }
}

// Pause and Scroll Lock are among these, so translate_key_down has to test for Break before it
// asks here.
bool is_modifier_or_lock(HostKey key) {
  switch (key) {
    case HostKey::shift:
    case HostKey::ctrl:
    case HostKey::alt:
    case HostKey::meta:
    case HostKey::caps_lock:
    case HostKey::num_lock:
    case HostKey::scroll_lock:
    case HostKey::pause: return true;
    default: return false;
  }
}

// The codes a browser gives the keys other than the letters, the digits and
// F1..F12. Older browsers name the Meta keys OSLeft and OSRight.
struct NamedCode {
  std::string_view code;
  HostKey key;
};
constexpr NamedCode kNamedCodes[] = {
    {"Minus", HostKey::minus},
    {"Equal", HostKey::equals},
    {"BracketLeft", HostKey::left_bracket},
    {"BracketRight", HostKey::right_bracket},
    {"Backslash", HostKey::backslash},
    {"Enter", HostKey::enter},
    {"Escape", HostKey::escape},
    {"Backspace", HostKey::backspace},
    {"Tab", HostKey::tab},
    {"Home", HostKey::home},
    {"ArrowUp", HostKey::up},
    {"PageUp", HostKey::page_up},
    {"ArrowLeft", HostKey::left},
    {"ArrowRight", HostKey::right},
    {"End", HostKey::end},
    {"ArrowDown", HostKey::down},
    {"PageDown", HostKey::page_down},
    {"Insert", HostKey::insert},
    {"Delete", HostKey::delete_key},
    {"Numpad7", HostKey::keypad_7},
    {"Numpad8", HostKey::keypad_8},
    {"Numpad9", HostKey::keypad_9},
    {"Numpad4", HostKey::keypad_4},
    {"Numpad6", HostKey::keypad_6},
    {"Numpad1", HostKey::keypad_1},
    {"Numpad2", HostKey::keypad_2},
    {"Numpad3", HostKey::keypad_3},
    {"Numpad0", HostKey::keypad_0},
    {"NumpadDecimal", HostKey::keypad_period},
    {"NumpadEnter", HostKey::keypad_enter},
    {"ShiftLeft", HostKey::shift},
    {"ShiftRight", HostKey::shift},
    {"ControlLeft", HostKey::ctrl},
    {"ControlRight", HostKey::ctrl},
    {"AltLeft", HostKey::alt},
    {"AltRight", HostKey::alt},
    {"MetaLeft", HostKey::meta},
    {"MetaRight", HostKey::meta},
    {"OSLeft", HostKey::meta},
    {"OSRight", HostKey::meta},
    {"CapsLock", HostKey::caps_lock},
    {"NumLock", HostKey::num_lock},
    {"ScrollLock", HostKey::scroll_lock},
    {"Pause", HostKey::pause},
    {"PrintScreen", HostKey::print_screen},
};

// The number after the prefix, if `code` is the prefix and a number written
// the one way (no sign, no leading zero).
std::optional<int> number_after(std::string_view code, std::string_view prefix) {
  if (!code.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = code.substr(prefix.size());
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars stops at the first character that is no digit, so the test of `end` is what refuses
  // "F1x"; a number too large for an int comes back as an error.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

}  // namespace

WindowKey window_key(HostKey key, HostModifiers modifiers) {
  if (key == HostKey::print_screen) return WindowKey::save_screenshot;
  // Ctrl or Shift held as well leaves Enter to the program. translate_key_down knows nothing of
  // the window's keys and would make scan code 28 of left Alt+Enter, so a host has to ask here
  // first.
  const bool alt_alone = (modifiers.left_alt || modifiers.right_alt) && !modifiers.ctrl && !modifiers.shift;
  if ((key == HostKey::enter || key == HostKey::keypad_enter) && alt_alone) return WindowKey::toggle_fullscreen;
  return WindowKey::none;
}

bool takes_text_input(HostModifiers modifiers) {
  const Held held = held_of(modifiers);
  return held != Held::ctrl && held != Held::alt;
}

KeyEvent translate_key_down(HostKey key, HostModifiers modifiers) {
  const Held held = held_of(modifiers);
  // Keyboards and hosts report the Break key as Ctrl+Pause or Ctrl+ScrollLock.
  if ((key == HostKey::pause || key == HostKey::scroll_lock) && held == Held::ctrl) {
    return {KeyEventKind::break_request, 0, 0};
  }
  if (is_modifier_or_lock(key)) return key_down_only();
  // Function and cursor keys have codes of their own for Ctrl and Alt, so they go before the two
  // general tables; after them, Ctrl+Home would end as a bare key-down.
  if (const auto function = function_key(key, held)) return *function;
  if (const auto cursor = cursor_key(key, modifiers, held)) return *cursor;
  if (held == Held::ctrl) {
    if (const auto control = control_key(key)) return *control;
    return key_down_only();
  }
  if (held == Held::alt) {
    if (const auto alt = alt_key(key)) return *alt;
    return key_down_only();
  }
  // Only Shift or nothing is held by now, and of these keys Shift changes Tab alone.
  switch (key) {
    case HostKey::enter:
    case HostKey::keypad_enter: return character(13);
    case HostKey::escape: return character(27);
    case HostKey::backspace: return character(8);
    case HostKey::tab: return held == Held::shift ? extended(pc_key::kShiftTab) : character(9);
    default: return key_down_only();  // the character, if any, follows as text input
  }
}

std::vector<KeyEvent> translate_text(std::string_view utf8) {
  std::vector<KeyEvent> keys;
  std::size_t at = 0;
  while (at < utf8.size()) {
    // The loop relies on lenient reading to give a value every time and to move `at` forward.
    const char32_t value = *read_utf8(utf8, at, Utf8Reading::lenient);
    if (value < 0x80) {
      // Control characters and DEL in text are dropped; Enter, Escape, Backspace and Tab get
      // theirs from translate_key_down. Characters from 0x80 go through the PC set: é becomes byte
      // 130.
      if (value >= 0x20 && value != 0x7F) keys.push_back(character(static_cast<std::uint8_t>(value)));
    } else if (const auto code = unicode_to_code_page_437(value)) {
      keys.push_back(character(*code));
    }
  }
  return keys;
}

// A key that translate_key_down already makes a keystroke, such as Enter, is refused here, or its
// text could count as a second one.
bool may_type(HostKey key, HostModifiers modifiers) {
  return takes_text_input(modifiers) && !is_modifier_or_lock(key) &&
         translate_key_down(key, modifiers).kind == KeyEventKind::key_down_only;
}

std::vector<KeyEvent> key_down_events(HostKey key, HostModifiers modifiers, std::string_view text) {
  if (may_type(key, modifiers)) {
    std::vector<KeyEvent> typed = translate_text(text);
    // Text of which nothing is left, such as a lone €, falls back to the key-down, so the result
    // holds at least one event.
    if (!typed.empty()) return typed;
  }
  return {translate_key_down(key, modifiers)};
}

// The letters, digits and function keys are counted from the start of their runs: "KeyC" is
// letter_a + 2, and "F12" is f1 + 11. Other names are looked up in the table, where case matters;
// "F13" is not in it and gives `other`.
HostKey host_key_of_code(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return host_key_after(HostKey::letter_a, code[3] - 'A');
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    return host_key_after(HostKey::digit_0, code[5] - '0');
  }
  if (const auto number = number_after(code, "F"); number && *number >= 1 && *number <= 12) {
    return host_key_after(HostKey::f1, *number - 1);
  }
  for (const NamedCode& entry : kNamedCodes) {
    if (entry.code == code) return entry.key;
  }
  return HostKey::other;
}

}  // namespace polvane
