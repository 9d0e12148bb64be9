// The page's key events as a PC keyboard's, on the page's own thread: each
// key-down is answered at once (the browser's or the program's), and the
// program's go to it through the page's link.
#include "platform/web/page_keys.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string_view>
#include <vector>

#include "platform/shared/host_keys.h"
#include "platform/shared/utf8.h"
#include "platform/web/page_link.h"

EM_JS(void, js_toggle_fullscreen, (), { polvane.toggleFullscreen(); });

namespace polvane {
namespace {

bool left_alt_held = false;
bool right_alt_held = false;

// Whether a key's text (KeyboardEvent.key) is one character rather than a key's name.
bool one_character(std::string_view key) {
  std::size_t at = 0;
  return !key.empty() && read_utf8(key, at, Utf8Reading::lenient) && at == key.size();
}

HostModifiers modifiers_of(const EmscriptenKeyboardEvent& e, bool types_one_character) {
  HostModifiers held;
  held.shift = e.shiftKey != 0;
  held.ctrl = e.ctrlKey != 0;
  held.left_alt = left_alt_held || (e.altKey != 0 && !right_alt_held);
  held.right_alt = right_alt_held;
  // The keypad's digits come as digits only while Num Lock is on.
  const std::string_view code = e.code;
  held.num_lock = code.starts_with("Numpad") && types_one_character;
  return held;
}

void track_alt(const EmscriptenKeyboardEvent& e, bool down) {
  const std::string_view code = e.code;
  if (code == "AltLeft") left_alt_held = down;
  if (code == "AltRight") right_alt_held = down;
}

EM_BOOL on_key_up(int, const EmscriptenKeyboardEvent* e, void*) {
  track_alt(*e, false);
  return EM_FALSE;
}

// The keys people drive the browser with: reload, the address bar, find, zoom,
// fullscreen, the developer tools, and F6, which leaves the page's content.
bool browser_keeps(HostKey key, const HostModifiers& held) {
  switch (key) {
    case HostKey::f5:
    case HostKey::f6:
    case HostKey::f11:
    case HostKey::f12: return true;
    case HostKey::letter_r:
    case HostKey::letter_l:
    case HostKey::letter_f:
    case HostKey::equals:
    case HostKey::minus:
    case HostKey::digit_0: return held.ctrl && !held.left_alt;
    case HostKey::letter_i:
    case HostKey::letter_j:
    case HostKey::letter_c: return held.ctrl && held.shift;
    case HostKey::letter_d: return held.left_alt && !held.ctrl;
    default: return false;
  }
}

// Runs in the page's key handler. Returns whether the browser must leave the key alone.
EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void*) {
  track_alt(*e, true);
  PageLink& link = page_link();
  if (!link.running) return EM_FALSE;
  const HostKey key = host_key_of_code(e->code);
  const bool types_one_character = one_character(e->key);
  const HostModifiers held = modifiers_of(*e, types_one_character);
  if (browser_keeps(key, held)) return EM_FALSE;
  switch (window_key(key, held)) {
    case WindowKey::toggle_fullscreen:
      if (e->repeat == 0) js_toggle_fullscreen();
      return EM_TRUE;
    case WindowKey::save_screenshot: return EM_FALSE;  // the browser's own
    case WindowKey::none: break;
  }
  const std::vector<KeyEvent> events = key_down_events(key, held, types_one_character ? e->key : "");
  for (const KeyEvent& event : events) deliver(link, event);
  // A key the program has no name for stays the browser's, unless it typed.
  return key != HostKey::other || events.front().kind == KeyEventKind::keystroke ? EM_TRUE : EM_FALSE;
}

}  // namespace

void listen_to_page_keys() {
  emscripten_set_keydown_callback("#screen", nullptr, EM_TRUE, &on_key_down);
  emscripten_set_keyup_callback("#screen", nullptr, EM_TRUE, &on_key_up);
}

}  // namespace polvane
