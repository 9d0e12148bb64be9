#include "platform/sdl/sdl_keys.h"

#include <optional>

#include "platform/code_page_437.h"
#include "platform/pc_keys.h"

namespace polvane {
namespace {

KeyEvent character(std::uint8_t code) { return {KeyEventKind::keystroke, code, 0}; }
KeyEvent extended(int scan_code) { return {KeyEventKind::keystroke, 0, static_cast<std::uint8_t>(scan_code)}; }
KeyEvent key_down_only() { return {KeyEventKind::key_down_only, 0, 0}; }

enum class Held { none, shift, ctrl, alt };

Held held_of(Uint16 modifiers) {
  if ((modifiers & KMOD_LALT) != 0) return Held::alt;
  if ((modifiers & KMOD_CTRL) != 0) return Held::ctrl;
  if ((modifiers & KMOD_SHIFT) != 0) return Held::shift;
  return Held::none;
}

// The cursor block's codes: plain, with Ctrl, with Alt.
struct CursorKey {
  SDL_Keycode key;
  SDL_Keycode keypad;
  int plain, ctrl, alt;
};
constexpr CursorKey kCursorKeys[] = {
    {SDLK_HOME, SDLK_KP_7, pc_key::kHome, pc_key::kCtrlHome, 151},
    {SDLK_UP, SDLK_KP_8, pc_key::kUp, 141, 152},
    {SDLK_PAGEUP, SDLK_KP_9, pc_key::kPageUp, pc_key::kCtrlPageUp, 153},
    {SDLK_LEFT, SDLK_KP_4, pc_key::kLeft, pc_key::kCtrlLeft, 155},
    {SDLK_RIGHT, SDLK_KP_6, pc_key::kRight, pc_key::kCtrlRight, 157},
    {SDLK_END, SDLK_KP_1, pc_key::kEnd, pc_key::kCtrlEnd, 159},
    {SDLK_DOWN, SDLK_KP_2, pc_key::kDown, 145, 160},
    {SDLK_PAGEDOWN, SDLK_KP_3, pc_key::kPageDown, pc_key::kCtrlPageDown, 161},
    {SDLK_INSERT, SDLK_KP_0, pc_key::kInsert, 146, 162},
    {SDLK_DELETE, SDLK_KP_PERIOD, pc_key::kDelete, 147, 163},
};

std::optional<KeyEvent> function_key(SDL_Keycode key, Held held) {
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    const int index = static_cast<int>(key - SDLK_F1);
    switch (held) {
      case Held::none: return extended(pc_key::kF1 + index);
      case Held::shift: return extended(pc_key::kShiftF1 + index);
      case Held::ctrl: return extended(pc_key::kCtrlF1 + index);
      case Held::alt: return extended(pc_key::kAltF1 + index);
    }
  }
  if (key == SDLK_F11 || key == SDLK_F12) {
    const int index = key == SDLK_F11 ? 0 : 1;
    switch (held) {
      case Held::none: return extended(pc_key::kF11 + index);
      case Held::shift: return extended(135 + index);
      case Held::ctrl: return extended(137 + index);
      case Held::alt: return extended(139 + index);
    }
  }
  return std::nullopt;
}

std::optional<KeyEvent> cursor_key(SDL_Keycode key, Uint16 modifiers, Held held) {
  const bool num_lock = (modifiers & KMOD_NUM) != 0;
  for (const CursorKey& entry : kCursorKeys) {
    const bool keypad = key == entry.keypad;
    if (key != entry.key && !keypad) continue;
    if (keypad && num_lock && held != Held::ctrl && held != Held::alt) return std::nullopt;  // a digit: text input
    if (held == Held::ctrl) return extended(entry.ctrl);
    if (held == Held::alt) return extended(entry.alt);
    return extended(entry.plain);
  }
  return std::nullopt;
}

// Ctrl with the keys that give control characters on a PC.
std::optional<KeyEvent> control_key(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return character(static_cast<std::uint8_t>(key - SDLK_a + 1));
  switch (key) {
    case SDLK_LEFTBRACKET: return character(27);
    case SDLK_BACKSLASH: return character(28);
    case SDLK_RIGHTBRACKET: return character(29);
    case SDLK_6: return character(30);
    case SDLK_MINUS: return character(31);
    case SDLK_2: return extended(pc_key::kCtrl2);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return character(10);
    case SDLK_BACKSPACE: return character(127);
    case SDLK_TAB: return extended(148);
    case SDLK_ESCAPE: return character(27);
    default: return std::nullopt;
  }
}

std::optional<KeyEvent> alt_key(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z)
    return extended(pc_key::letter_scan_code(static_cast<char>('A' + (key - SDLK_a))));
  if (key >= SDLK_1 && key <= SDLK_9) return extended(pc_key::kAlt1 + static_cast<int>(key - SDLK_1));
  switch (key) {
    case SDLK_0: return extended(pc_key::kAlt1 + 9);
    case SDLK_MINUS: return extended(130);
    case SDLK_EQUALS: return extended(131);
    case SDLK_BACKSPACE: return extended(14);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return extended(28);
    case SDLK_ESCAPE: return extended(1);
    case SDLK_TAB: return extended(165);
    default: return std::nullopt;
  }
}

bool is_modifier_or_lock(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
    case SDLK_PAUSE: return true;
    default: return false;
  }
}

}  // namespace

WindowKey window_key(SDL_Keycode key, Uint16 modifiers) {
  if (key == SDLK_PRINTSCREEN) return WindowKey::save_screenshot;
  const bool alt_alone = (modifiers & KMOD_ALT) != 0 && (modifiers & (KMOD_CTRL | KMOD_SHIFT)) == 0;
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt_alone) return WindowKey::toggle_fullscreen;
  return WindowKey::none;
}

bool takes_text_input(Uint16 modifiers) {
  const Held held = held_of(modifiers);
  return held != Held::ctrl && held != Held::alt;
}

KeyEvent translate_key_down(SDL_Keycode key, Uint16 modifiers) {
  const Held held = held_of(modifiers);
  // Keyboards and hosts report the Break key as Ctrl+Pause or Ctrl+ScrollLock.
  if ((key == SDLK_PAUSE || key == SDLK_SCROLLLOCK) && held == Held::ctrl) return {KeyEventKind::break_request, 0, 0};
  if (is_modifier_or_lock(key)) return key_down_only();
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
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return character(13);
    case SDLK_ESCAPE: return character(27);
    case SDLK_BACKSPACE: return character(8);
    case SDLK_TAB: return held == Held::shift ? extended(pc_key::kShiftTab) : character(9);
    default: return key_down_only();  // the character, if any, follows as text input
  }
}

std::vector<KeyEvent> translate_text(const char* utf8) {
  std::vector<KeyEvent> keys;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
  while (*bytes != 0) {
    char32_t value = *bytes;
    int extra = 0;
    if (value >= 0xF0) {
      extra = 3;
      value &= 0x07u;
    } else if (value >= 0xE0) {
      extra = 2;
      value &= 0x0Fu;
    } else if (value >= 0xC0) {
      extra = 1;
      value &= 0x1Fu;
    }
    ++bytes;
    for (int i = 0; i < extra && (*bytes & 0xC0u) == 0x80u; ++i, ++bytes) value = (value << 6) | (*bytes & 0x3Fu);
    if (value < 0x80) {
      if (value >= 0x20 && value != 0x7F) keys.push_back(character(static_cast<std::uint8_t>(value)));
    } else if (const auto code = unicode_to_code_page_437(value)) {
      keys.push_back(character(*code));
    }
  }
  return keys;
}

}  // namespace polvane
