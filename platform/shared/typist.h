// A typist for key texts given ahead (a script's, a link's): it types each key
// only once the program has taken the one before, so the program reads them
// as it would read a person's, whatever its pace.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string_view>

#include "platform/platform.h"

namespace polvane {

// The texts are the caller's, checked before (read_key_at), and outlive the typing.
struct Typist {
  std::deque<std::string_view> texts;  // still to type, the first from typed_up_to
  std::size_t typed_up_to = 0;
};

// When the typist is asked: as the program runs, or blocked until a key comes.
enum class TypingMoment { running, blocked };

// Queues `text` after those already given; an empty one adds nothing.
void add_key_text(Typist& typist, std::string_view text);

// Whether every key given has been typed.
bool done_typing(const Typist& typist);

// Types while no key waits: each key handed over, a keystroke only while the
// keyboard buffer has room, except when the program is blocked, when the next
// key goes in anyway, since nothing else would come.
void type_keys(Typist& typist, TypingMoment moment, const std::function<bool()>& key_waits,
               const std::function<bool()>& buffer_has_room, const std::function<void(const KeyEvent&)>& hand_over);

}  // namespace polvane
