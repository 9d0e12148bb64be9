#include "platform/shared/typist.h"

#include <optional>
#include <string>

#include "platform/shared/key_text.h"

namespace polvane {

void add_key_text(Typist& typist, std::string_view text) {
  if (!text.empty()) typist.texts.push_back(text);
}

bool done_typing(const Typist& typist) { return typist.texts.empty(); }

void type_keys(Typist& typist, TypingMoment moment, const std::function<bool()>& key_waits,
               const std::function<bool()>& buffer_has_room, const std::function<void(const KeyEvent&)>& hand_over) {
  while (!typist.texts.empty() && !key_waits()) {
    const std::string_view text = typist.texts.front();
    std::size_t at = typist.typed_up_to;
    std::string error;
    const std::optional<KeyEvent> key = read_key_at(text, at, error);
    if (!key) {  // checked before: the rest of its text is not guessed at
      typist.texts.pop_front();
      typist.typed_up_to = 0;
      return;
    }
    const bool fits = key->kind != KeyEventKind::keystroke || buffer_has_room();
    if (!fits && moment != TypingMoment::blocked) return;
    hand_over(*key);
    typist.typed_up_to = at;
    if (typist.typed_up_to == text.size()) {
      typist.texts.pop_front();
      typist.typed_up_to = 0;
    }
    if (!fits) return;
  }
}

}  // namespace polvane
