/*
 * Types the queued texts one item at a time. Each call of type_keys first settles the wait in
 * progress, then reads the next key or wait from the front text and hands it over or begins it,
 * going round until a wait holds, a key waits to be taken or the texts run out. What must last
 * between calls is kept in the Typist, so the next call resumes where this one stopped.
 */
#include "platform/shared/typist.h"

#include <string>
#include <variant>

namespace polvane {
namespace {

// Whether the wait begun is over at this moment; a poll counts once however
// many waits it ends or begins.
bool wait_over(Typist& typist, TypingMoment moment, std::int64_t now_us, bool& poll_counted) {
  switch (typist.waiting->kind) {
    case KeyWaitKind::passes:
      if (moment == TypingMoment::blocked) return true;
      if (moment == TypingMoment::empty_poll && !poll_counted) {
        poll_counted = true;
        --typist.passes_left;
      }
      return typist.passes_left <= 0;
    case KeyWaitKind::wait: return moment == TypingMoment::blocked;
    case KeyWaitKind::advance: return now_us >= typist.due_us;
  }
  return true;
}

void begin_wait(Typist& typist, const KeyWait& wait, std::int64_t now_us) {
  typist.waiting = wait;
  typist.passes_left = wait.passes;
  typist.due_us = now_us + wait.advance_us;
}

void next_text(Typist& typist) {
  typist.texts.pop_front();
  typist.typed_up_to = 0;
}

}  // namespace

void add_key_text(Typist& typist, std::string_view text) {
  if (!text.empty()) typist.texts.push_back(text);
}

bool done_typing(const Typist& typist) { return typist.texts.empty() && !typist.waiting; }

void type_keys(Typist& typist, TypingMoment moment, std::int64_t now_us, const std::function<bool()>& key_waits,
               const std::function<bool()>& buffer_has_room, const std::function<void(const KeyEvent&)>& hand_over) {
  // Shared by every wait of this call: with two <passes 1> in a row, one empty poll ends the
  // first, and the second finds it counted and holds until the next poll.
  bool poll_counted = false;
  for (;;) {
    if (typist.waiting) {
      if (!wait_over(typist, moment, now_us, poll_counted)) return;
      typist.waiting.reset();
    }
    if (typist.texts.empty() || key_waits()) return;
    const std::string_view text = typist.texts.front();
    std::size_t at = typist.typed_up_to;
    std::string error;
    const auto thing = read_typed_at(text, at, error);
    if (!thing) {  // checked before: the rest of its text is not guessed at
      next_text(typist);
      return;
    }
    const KeyEvent* key = std::get_if<KeyEvent>(&*thing);
    const bool fits = key == nullptr || key->kind != KeyEventKind::keystroke || buffer_has_room();
    // Only the local `at` has moved past the key, not typed_up_to, so the next call reads the same
    // key again.
    if (!fits && moment != TypingMoment::blocked) return;
    if (key != nullptr) {
      hand_over(*key);
    } else {
      begin_wait(typist, std::get<KeyWait>(*thing), now_us);
    }
    typist.typed_up_to = at;
    if (typist.typed_up_to == text.size()) next_text(typist);
    // A key forced into a full buffer is the only one: going on while blocked could force in the
    // next as well.
    if (!fits) return;
  }
}

std::optional<std::int64_t> typist_due_us(const Typist& typist) {
  if (!typist.waiting || typist.waiting->kind != KeyWaitKind::advance) return std::nullopt;
  return typist.due_us;
}

}  // namespace polvane
