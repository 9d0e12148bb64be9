// A typist for key texts given ahead (a script's, a link's): it types each key
// only once the program has taken the one before, so the program reads them
// as it would read a person's, whatever its pace; and it waits where the text
// says (<passes N>, <wait>, <advance S>).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/platform.h"
#include "platform/shared/key_text.h"

namespace polvane {

// The texts are the caller's, checked before (check_typed_text), and outlive the typing.
struct Typist {
  std::deque<std::string_view> texts;  // still to type, the first from typed_up_to
  std::size_t typed_up_to = 0;
  std::optional<KeyWait> waiting;  // the wait begun and not yet over
  std::int64_t passes_left = 0;    // of a <passes N>
  std::int64_t due_us = 0;         // of an <advance S>: when it is over, on the caller's clock
};

// When the typist is asked: at a clock read, at a poll that found no key, or
// with the program blocked until a key comes.
enum class TypingMoment { clock, empty_poll, blocked };

// Queues `text` after those already given; an empty one adds nothing.
void add_key_text(Typist& typist, std::string_view text);

// Whether every key given has been typed and every wait is over.
bool done_typing(const Typist& typist);

// Types while no key waits: each key handed over, a keystroke only while the
// keyboard buffer has room, except when the program is blocked, when the next
// key goes in anyway, since nothing else would come. A wait holds the keys
// after it: <passes N> until N polls have found no key, <wait> until the
// program is blocked, <advance S> until `now_us` has moved S on from where
// the wait began. Being blocked ends a <passes N> too, as no poll would come.
void type_keys(Typist& typist, TypingMoment moment, std::int64_t now_us, const std::function<bool()>& key_waits,
               const std::function<bool()>& buffer_has_room, const std::function<void(const KeyEvent&)>& hand_over);

// While an <advance S> holds the keys: when it is over. A program blocked
// meanwhile has its clock moved on (or sleeps) to then, and asks again.
std::optional<std::int64_t> typist_due_us(const Typist& typist);

}  // namespace polvane
