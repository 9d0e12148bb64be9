/*
 * Holds at most one key-down back in the caller's KeyWithText until its text, another key or the
 * deadline ends the wait. Each of these ends it through one helper, which clears `waiting` first,
 * so a held key is translated once.
 */
#include "platform/shared/key_with_text.h"

namespace polvane {
namespace {

void end_wait_with(KeyWithText& keys, std::string_view text, std::vector<KeyEvent>& events) {
  if (!keys.waiting) return;
  keys.waiting = false;
  for (const KeyEvent& event : key_down_events(keys.key, keys.modifiers, text)) events.push_back(event);
}

}  // namespace

void take_key_down(KeyWithText& keys, HostKey key, HostModifiers modifiers, std::int64_t now_us,
                   std::vector<KeyEvent>& events) {
  // A key still held goes out with no text before this one is looked at, which keeps the keys in
  // order and frees the fields overwritten below.
  end_text_wait(keys, events);
  keys.text_blocked = !takes_text_input(modifiers);
  if (!may_type(key, modifiers)) {
    events.push_back(translate_key_down(key, modifiers));
    return;
  }
  keys.waiting = true;
  keys.key = key;
  keys.modifiers = modifiers;
  keys.text_due_us = now_us + kTextWaitUs;
}

void take_text(KeyWithText& keys, std::string_view utf8, std::vector<KeyEvent>& events) {
  if (keys.waiting) {
    end_wait_with(keys, utf8, events);
    return;
  }
  // Text with no key-down of its own: an input method's, typing.
  if (keys.text_blocked) return;
  for (const KeyEvent& event : translate_text(utf8)) events.push_back(event);
}

void end_text_wait(KeyWithText& keys, std::vector<KeyEvent>& events) { end_wait_with(keys, "", events); }

void take_time(KeyWithText& keys, std::int64_t now_us, std::vector<KeyEvent>& events) {
  // The deadline outlives its wait; passing it again does nothing, since `waiting` is false by
  // then.
  if (now_us >= keys.text_due_us) end_text_wait(keys, events);
}

}  // namespace polvane
