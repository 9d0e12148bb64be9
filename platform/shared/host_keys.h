// A host's keys as a PC keyboard reports them, whichever host reports them:
// the window's toolkit and a browser name their keys, and both come here.
#pragma once

#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace polvane {

// The keys that mean something to the program. The letters, the digits and
// F1..F12 each run in order.
enum class HostKey {
  // clang-format off
  letter_a, letter_b, letter_c, letter_d, letter_e, letter_f, letter_g, letter_h, letter_i, letter_j, letter_k,
  letter_l, letter_m, letter_n, letter_o, letter_p, letter_q, letter_r, letter_s, letter_t, letter_u, letter_v,
  letter_w, letter_x, letter_y, letter_z,
  digit_0, digit_1, digit_2, digit_3, digit_4, digit_5, digit_6, digit_7, digit_8, digit_9,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  minus, equals, left_bracket, right_bracket, backslash,
  enter, escape, backspace, tab,
  home, up, page_up, left, right, end, down, page_down, insert, delete_key,
  // The keypad's keys that are the cursor block's without Num Lock.
  keypad_7, keypad_8, keypad_9, keypad_4, keypad_6, keypad_1, keypad_2, keypad_3, keypad_0, keypad_period,
  keypad_enter,
  // Either side's: which one makes no difference to a key-down.
  shift, ctrl, alt, meta, caps_lock, num_lock, scroll_lock, pause,
  print_screen,
  // clang-format on
  other,  // last, so the known keys are the values before it
};

// The key `index` places after `first`, in one of the runs above.
constexpr HostKey host_key_after(HostKey first, int index) {
  return static_cast<HostKey>(static_cast<int>(first) + index);
}

// What is held while a key goes down. Right Alt is AltGr on many layouts: it
// types characters, so only the left one is Alt to the program, and either
// is Alt to the window.
struct HostModifiers {
  bool shift = false;
  bool ctrl = false;
  bool left_alt = false;
  bool right_alt = false;
  bool num_lock = false;

  bool operator==(const HostModifiers&) const = default;
};

// The event a key-down stands for. A key whose character comes through text
// input (no Ctrl, no left Alt) is only a key-down here, so no key counts twice.
KeyEvent translate_key_down(HostKey key, HostModifiers modifiers);

// The keys the window keeps for itself. They never reach the program, not
// even as a key-down: on the PC PrtSc made no keystroke, and Alt+Enter is
// the window's switch between window and fullscreen.
enum class WindowKey { none, toggle_fullscreen, save_screenshot };
WindowKey window_key(HostKey key, HostModifiers modifiers);

// Whether text input should be taken while these modifiers are held.
bool takes_text_input(HostModifiers modifiers);

// Keystrokes for typed text: each character as its byte of the PC character
// set; characters it does not have are dropped.
std::vector<KeyEvent> translate_text(std::string_view utf8);

// Whether a key-down may type a character, which a host then reports as text.
bool may_type(HostKey key, HostModifiers modifiers);

// A key-down and the text it typed (empty for none) as one key: the
// characters it typed where it may type and they are the PC's, else the
// key-down alone. A key counts once, however its host reports it.
std::vector<KeyEvent> key_down_events(HostKey key, HostModifiers modifiers, std::string_view text);

// A browser's name for a key's place on the keyboard (KeyboardEvent.code).
HostKey host_key_of_code(std::string_view code);

}  // namespace polvane
