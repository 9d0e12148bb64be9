// A key whose host reports its key-down and the character it typed as two
// events, as SDL does: held back until its text comes, so the program sees
// one key, whatever the time between the two. A wait for any key ends on the
// key itself, never on half of it, and its character goes with it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/shared/host_keys.h"

namespace polvane {

// How long a key-down that may type waits for its text before it counts as a
// key that typed nothing: a host sends the text straight after the key-down.
inline constexpr std::int64_t kTextWaitUs = 100'000;

struct KeyWithText {
  bool waiting = false;  // a key-down that may type, its text not yet come
  HostKey key = HostKey::other;
  HostModifiers modifiers;
  std::int64_t text_due_us = 0;  // when `waiting` ends without text
  bool text_blocked = false;     // the last key-down had Ctrl or left Alt: its text is not typing
};

// Each appends to `events` what the program gets now. Times are on one
// steady clock, in microseconds.
void take_key_down(KeyWithText& keys, HostKey key, HostModifiers modifiers, std::int64_t now_us,
                   std::vector<KeyEvent>& events);
void take_text(KeyWithText& keys, std::string_view utf8, std::vector<KeyEvent>& events);
// Another of the keyboard's events (a key-up, a key the window keeps), or the
// time passing: a key-down still waiting once either came typed nothing.
void end_text_wait(KeyWithText& keys, std::vector<KeyEvent>& events);
void take_time(KeyWithText& keys, std::int64_t now_us, std::vector<KeyEvent>& events);

}  // namespace polvane
