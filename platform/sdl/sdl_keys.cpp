/*
 * Translates SDL keycodes and modifier bits into the host's own key and modifier types. Letters,
 * digits and F1 to F12 are converted by their distance from the first of their run, and the
 * remaining known keys by a table search. Neither function keeps state, so each key event is
 * translated on its own.
 */
#include "platform/sdl/sdl_keys.h"

namespace polvane {
namespace {

// The keys outside the runs of letters, digits and F1..F12.
struct NamedKey {
  SDL_Keycode keycode;
  HostKey key;
};
// Both shifts, both ctrls and both alts fold into one key each; which alt is held is told by
// host_modifiers_of. Each keycode appears once, so the order of entries does not affect the
// result.
constexpr NamedKey kNamedKeys[] = {
    {SDLK_MINUS, HostKey::minus},
    {SDLK_EQUALS, HostKey::equals},
    {SDLK_LEFTBRACKET, HostKey::left_bracket},
    {SDLK_RIGHTBRACKET, HostKey::right_bracket},
    {SDLK_BACKSLASH, HostKey::backslash},
    {SDLK_RETURN, HostKey::enter},
    {SDLK_ESCAPE, HostKey::escape},
    {SDLK_BACKSPACE, HostKey::backspace},
    {SDLK_TAB, HostKey::tab},
    {SDLK_HOME, HostKey::home},
    {SDLK_UP, HostKey::up},
    {SDLK_PAGEUP, HostKey::page_up},
    {SDLK_LEFT, HostKey::left},
    {SDLK_RIGHT, HostKey::right},
    {SDLK_END, HostKey::end},
    {SDLK_DOWN, HostKey::down},
    {SDLK_PAGEDOWN, HostKey::page_down},
    {SDLK_INSERT, HostKey::insert},
    {SDLK_DELETE, HostKey::delete_key},
    {SDLK_KP_7, HostKey::keypad_7},
    {SDLK_KP_8, HostKey::keypad_8},
    {SDLK_KP_9, HostKey::keypad_9},
    {SDLK_KP_4, HostKey::keypad_4},
    {SDLK_KP_6, HostKey::keypad_6},
    {SDLK_KP_1, HostKey::keypad_1},
    {SDLK_KP_2, HostKey::keypad_2},
    {SDLK_KP_3, HostKey::keypad_3},
    {SDLK_KP_0, HostKey::keypad_0},
    {SDLK_KP_PERIOD, HostKey::keypad_period},
    {SDLK_KP_ENTER, HostKey::keypad_enter},
    {SDLK_LSHIFT, HostKey::shift},
    {SDLK_RSHIFT, HostKey::shift},
    {SDLK_LCTRL, HostKey::ctrl},
    {SDLK_RCTRL, HostKey::ctrl},
    {SDLK_LALT, HostKey::alt},
    {SDLK_RALT, HostKey::alt},
    {SDLK_MODE, HostKey::alt},  // AltGr, on layouts that call it so
    {SDLK_LGUI, HostKey::meta},
    {SDLK_RGUI, HostKey::meta},
    {SDLK_CAPSLOCK, HostKey::caps_lock},
    {SDLK_NUMLOCKCLEAR, HostKey::num_lock},
    {SDLK_SCROLLLOCK, HostKey::scroll_lock},
    {SDLK_PAUSE, HostKey::pause},
    {SDLK_PRINTSCREEN, HostKey::print_screen},
};

}  // namespace

HostKey host_key_of(SDL_Keycode key) {
  // SDL names a letter key by its lower-case character even with shift held, so SDLK_c is 2 after
  // SDLK_a. This needs the host's letters to follow letter_a in the same order.
  if (key >= SDLK_a && key <= SDLK_z) return host_key_after(HostKey::letter_a, key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return host_key_after(HostKey::digit_0, key - SDLK_0);
  // F13 and above do not follow F12 in SDL's numbering, so they fall through to other.
  if (key >= SDLK_F1 && key <= SDLK_F12) return host_key_after(HostKey::f1, key - SDLK_F1);
  for (const NamedKey& entry : kNamedKeys) {
    if (entry.keycode == key) return entry.key;
  }
  // Space and comma, for example, are in no run and not in the table, so they end here.
  return HostKey::other;
}

HostModifiers host_modifiers_of(Uint16 modifiers) {
  // The shift and ctrl masks cover both sides, so either key sets the flag, while the alts are
  // tested apart. Caps lock is not passed on.
  return {.shift = (modifiers & KMOD_SHIFT) != 0,
          .ctrl = (modifiers & KMOD_CTRL) != 0,
          .left_alt = (modifiers & KMOD_LALT) != 0,
          .right_alt = (modifiers & KMOD_RALT) != 0,
          .num_lock = (modifiers & KMOD_NUM) != 0};
}

}  // namespace polvane
