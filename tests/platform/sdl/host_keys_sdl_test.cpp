// A browser and the desktop window translate the same keys the same way.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "platform/sdl/sdl_keys.h"
#include "platform/shared/host_keys.h"

namespace polvane {
namespace {

// Each browser code beside the key SDL reports for it on a US layout.
struct SameKey {
  // A browser code names the key's place on the board whatever the layout, while an SDL keycode
  // follows the layout. The pairs therefore hold for one layout only.
  std::string_view code;
  SDL_Keycode keycode;
};
// Both tests walk this table, so a new host key needs a row here. Two codes may share one SDL key:
// MetaLeft and OSLeft are two browser names for the same key.
constexpr SameKey kSameKeys[] = {
    {"KeyA", SDLK_a},
    {"KeyB", SDLK_b},
    {"KeyC", SDLK_c},
    {"KeyD", SDLK_d},
    {"KeyE", SDLK_e},
    {"KeyF", SDLK_f},
    {"KeyG", SDLK_g},
    {"KeyH", SDLK_h},
    {"KeyI", SDLK_i},
    {"KeyJ", SDLK_j},
    {"KeyK", SDLK_k},
    {"KeyL", SDLK_l},
    {"KeyM", SDLK_m},
    {"KeyN", SDLK_n},
    {"KeyO", SDLK_o},
    {"KeyP", SDLK_p},
    {"KeyQ", SDLK_q},
    {"KeyR", SDLK_r},
    {"KeyS", SDLK_s},
    {"KeyT", SDLK_t},
    {"KeyU", SDLK_u},
    {"KeyV", SDLK_v},
    {"KeyW", SDLK_w},
    {"KeyX", SDLK_x},
    {"KeyY", SDLK_y},
    {"KeyZ", SDLK_z},
    {"Digit0", SDLK_0},
    {"Digit1", SDLK_1},
    {"Digit2", SDLK_2},
    {"Digit3", SDLK_3},
    {"Digit4", SDLK_4},
    {"Digit5", SDLK_5},
    {"Digit6", SDLK_6},
    {"Digit7", SDLK_7},
    {"Digit8", SDLK_8},
    {"Digit9", SDLK_9},
    {"F1", SDLK_F1},
    {"F2", SDLK_F2},
    {"F3", SDLK_F3},
    {"F4", SDLK_F4},
    {"F5", SDLK_F5},
    {"F6", SDLK_F6},
    {"F7", SDLK_F7},
    {"F8", SDLK_F8},
    {"F9", SDLK_F9},
    {"F10", SDLK_F10},
    {"F11", SDLK_F11},
    {"F12", SDLK_F12},
    {"Minus", SDLK_MINUS},
    {"Equal", SDLK_EQUALS},
    {"BracketLeft", SDLK_LEFTBRACKET},
    {"BracketRight", SDLK_RIGHTBRACKET},
    {"Backslash", SDLK_BACKSLASH},
    {"Enter", SDLK_RETURN},
    {"Escape", SDLK_ESCAPE},
    {"Backspace", SDLK_BACKSPACE},
    {"Tab", SDLK_TAB},
    {"Home", SDLK_HOME},
    {"ArrowUp", SDLK_UP},
    {"PageUp", SDLK_PAGEUP},
    {"ArrowLeft", SDLK_LEFT},
    {"ArrowRight", SDLK_RIGHT},
    {"End", SDLK_END},
    {"ArrowDown", SDLK_DOWN},
    {"PageDown", SDLK_PAGEDOWN},
    {"Insert", SDLK_INSERT},
    {"Delete", SDLK_DELETE},
    {"Numpad0", SDLK_KP_0},
    {"Numpad1", SDLK_KP_1},
    {"Numpad2", SDLK_KP_2},
    {"Numpad3", SDLK_KP_3},
    {"Numpad4", SDLK_KP_4},
    {"Numpad6", SDLK_KP_6},
    {"Numpad7", SDLK_KP_7},
    {"Numpad8", SDLK_KP_8},
    {"Numpad9", SDLK_KP_9},
    {"NumpadDecimal", SDLK_KP_PERIOD},
    {"NumpadEnter", SDLK_KP_ENTER},
    {"ShiftLeft", SDLK_LSHIFT},
    {"ShiftRight", SDLK_RSHIFT},
    {"ControlLeft", SDLK_LCTRL},
    {"ControlRight", SDLK_RCTRL},
    {"AltLeft", SDLK_LALT},
    {"AltRight", SDLK_RALT},
    {"MetaLeft", SDLK_LGUI},
    {"MetaRight", SDLK_RGUI},
    {"OSLeft", SDLK_LGUI},
    {"OSRight", SDLK_RGUI},
    {"CapsLock", SDLK_CAPSLOCK},
    {"NumLock", SDLK_NUMLOCKCLEAR},
    {"ScrollLock", SDLK_SCROLLLOCK},
    {"Pause", SDLK_PAUSE},
    {"PrintScreen", SDLK_PRINTSCREEN},
};

// What SDL reports held, beside what a browser page knows is held.
struct SameModifiers {
  // A mask of KMOD_ bits, in which left and right keys have separate bits.
  Uint16 sdl;
  // Members not named in a row keep their defaults. Left and right Shift fall together, as do left
  // and right Ctrl, but the two Alts stay apart: the right one may serve as AltGr and type
  // characters.
  HostModifiers host;
};
// Caps Lock and the GUI key must leave no trace, so their rows expect the same as no key at all.
// Num Lock is kept, since it decides whether the keypad gives digits or cursor keys. The combined
// rows show that one bit doesn't hide another.
constexpr SameModifiers kSameModifiers[] = {
    {0, {}},
    {KMOD_LSHIFT, {.shift = true}},
    {KMOD_RSHIFT, {.shift = true}},
    {KMOD_LCTRL, {.ctrl = true}},
    {KMOD_RCTRL, {.ctrl = true}},
    {KMOD_LALT, {.left_alt = true}},
    {KMOD_RALT, {.right_alt = true}},
    {KMOD_NUM, {.num_lock = true}},
    {KMOD_CAPS, {}},
    {KMOD_LGUI, {}},
    {KMOD_LSHIFT | KMOD_RALT, {.shift = true, .right_alt = true}},
    {KMOD_RCTRL | KMOD_RALT, {.ctrl = true, .right_alt = true}},
    {KMOD_LCTRL | KMOD_LALT, {.ctrl = true, .left_alt = true}},
    {KMOD_LSHIFT | KMOD_LALT, {.shift = true, .left_alt = true}},
    {KMOD_NUM | KMOD_LSHIFT, {.shift = true, .num_lock = true}},
    {KMOD_NUM | KMOD_RCTRL, {.ctrl = true, .num_lock = true}},
    {KMOD_NUM | KMOD_LALT, {.left_alt = true, .num_lock = true}},
};

// Both hosts meet in the same host key and modifiers, so the one table
// translates them alike.
TEST(HostKeys, EveryBrowserCodeIsTheHostKeyOfItsSdlKey) {
  for (const SameKey& key : kSameKeys) {
    // Without this check, a key unknown to both sides would pass the comparison below, as other
    // equals other.
    EXPECT_NE(host_key_of_code(key.code), HostKey::other) << key.code;
    EXPECT_EQ(host_key_of(key.keycode), host_key_of_code(key.code)) << key.code;
  }
  // The mask is printed as a decimal number: left Shift with right Alt, 0x0001 and 0x0200, shows
  // as 513.
  for (const SameModifiers& held : kSameModifiers) EXPECT_EQ(host_modifiers_of(held.sdl), held.host) << held.sdl;
}

TEST(HostKeys, EveryKnownKeyHasABrowserCode) {
  // A set, because several codes may lead to the same host key.
  std::set<HostKey> reached;
  for (const SameKey& key : kSameKeys) reached.insert(host_key_of_code(key.code));
  // Counts through the enumeration, so its values must run from 0 without gaps and other must stay
  // last: a key placed after other would never be looked for here. On failure the printed number
  // is the missing key's position in HostKey.
  for (int value = 0; value < static_cast<int>(HostKey::other); ++value) {
    EXPECT_TRUE(reached.contains(static_cast<HostKey>(value))) << value;
  }
}

}  // namespace
}  // namespace polvane
