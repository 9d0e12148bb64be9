// The host's keys as PC keystrokes; no display needed.
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace polvane {
namespace {

// Checks the two ways a key press reaches the program: translate_key_down for keys that type no
// text, and translate_text for typed characters. SDL's key and modifiers are first turned into the
// host's own. A plain letter must give only key_down_only on the first way, because its character
// comes by the second; if both delivered it, each letter would arrive twice.
struct Case {
  SDL_Keycode key;
  Uint16 modifiers;
  KeyEventKind kind;
  // A keystroke row fills one of the two: a character with scan code 0, or character 0 with the
  // scan code of a key that has no character. The other kinds leave both at 0.
  std::uint8_t character, scan_code;
};

TEST(SdlKeys, KeyDownsBecomePcKeystrokes) {
  constexpr KeyEventKind kKey = KeyEventKind::keystroke, kDown = KeyEventKind::key_down_only;
  // Ctrl with a letter gives its place in the alphabet, so a is 1 and z is 26. F1 to F10 run from
  // 59 to 68, but F11 and F12 don't follow on: they are 133 and 134. Keypad 7 acts as Home, 71,
  // until Num Lock is on.
  const Case cases[] = {
      {SDLK_RETURN, 0, kKey, 13, 0},
      {SDLK_KP_ENTER, 0, kKey, 13, 0},
      {SDLK_ESCAPE, 0, kKey, 27, 0},
      {SDLK_BACKSPACE, 0, kKey, 8, 0},
      {SDLK_TAB, 0, kKey, 9, 0},
      {SDLK_TAB, KMOD_LSHIFT, kKey, 0, 15},
      {SDLK_RETURN, KMOD_LCTRL, kKey, 10, 0},
      {SDLK_a, KMOD_LCTRL, kKey, 1, 0},
      {SDLK_z, KMOD_RCTRL, kKey, 26, 0},
      {SDLK_F1, 0, kKey, 0, 59},
      {SDLK_F10, 0, kKey, 0, 68},
      {SDLK_F11, 0, kKey, 0, 133},
      {SDLK_F12, 0, kKey, 0, 134},
      {SDLK_F1, KMOD_LSHIFT, kKey, 0, 84},
      {SDLK_F1, KMOD_LCTRL, kKey, 0, 94},
      {SDLK_F10, KMOD_LALT, kKey, 0, 113},
      {SDLK_HOME, 0, kKey, 0, 71},
      {SDLK_UP, 0, kKey, 0, 72},
      {SDLK_PAGEUP, 0, kKey, 0, 73},
      {SDLK_LEFT, 0, kKey, 0, 75},
      {SDLK_RIGHT, 0, kKey, 0, 77},
      {SDLK_END, 0, kKey, 0, 79},
      {SDLK_DOWN, 0, kKey, 0, 80},
      {SDLK_PAGEDOWN, 0, kKey, 0, 81},
      {SDLK_INSERT, 0, kKey, 0, 82},
      {SDLK_DELETE, 0, kKey, 0, 83},
      {SDLK_LEFT, KMOD_LCTRL, kKey, 0, 115},
      {SDLK_RIGHT, KMOD_LCTRL, kKey, 0, 116},
      {SDLK_END, KMOD_LCTRL, kKey, 0, 117},
      {SDLK_PAGEDOWN, KMOD_LCTRL, kKey, 0, 118},
      {SDLK_HOME, KMOD_LCTRL, kKey, 0, 119},
      {SDLK_PAGEUP, KMOD_LCTRL, kKey, 0, 132},
      {SDLK_q, KMOD_LALT, kKey, 0, 16},
      {SDLK_p, KMOD_LALT, kKey, 0, 25},
      {SDLK_a, KMOD_LALT, kKey, 0, 30},
      {SDLK_l, KMOD_LALT, kKey, 0, 38},
      {SDLK_z, KMOD_LALT, kKey, 0, 44},
      {SDLK_m, KMOD_LALT, kKey, 0, 50},
      {SDLK_1, KMOD_LALT, kKey, 0, 120},
      {SDLK_0, KMOD_LALT, kKey, 0, 129},
      {SDLK_KP_7, 0, kKey, 0, 71},
      {SDLK_KP_7, KMOD_NUM, kDown, 0, 0},
      {SDLK_LSHIFT, 0, kDown, 0, 0},
      {SDLK_RCTRL, KMOD_RCTRL, kDown, 0, 0},
      {SDLK_LALT, KMOD_LALT, kDown, 0, 0},
      {SDLK_a, 0, kDown, 0, 0},
      {SDLK_a, KMOD_LSHIFT, kDown, 0, 0},
      {SDLK_SPACE, 0, kDown, 0, 0},
      {SDLK_PAUSE, KMOD_LCTRL, KeyEventKind::break_request, 0, 0},
      {SDLK_SCROLLLOCK, KMOD_RCTRL, KeyEventKind::break_request, 0, 0},
  };
  for (const Case& c : cases) {
    const KeyEvent event = translate_key_down(host_key_of(c.key), host_modifiers_of(c.modifiers));
    EXPECT_EQ(event.kind, c.kind) << SDL_GetKeyName(c.key) << " " << c.modifiers;
    EXPECT_EQ(event.character, c.character) << SDL_GetKeyName(c.key) << " " << c.modifiers;
    EXPECT_EQ(event.scan_code, c.scan_code) << SDL_GetKeyName(c.key) << " " << c.modifiers;
  }
}

TEST(SdlKeys, TextInputGivesTheCharactersOnce) {
  EXPECT_TRUE(takes_text_input(host_modifiers_of(0)));
  EXPECT_TRUE(takes_text_input(host_modifiers_of(KMOD_LSHIFT | KMOD_RALT)));  // AltGr types characters
  EXPECT_FALSE(takes_text_input(host_modifiers_of(KMOD_LCTRL)));
  EXPECT_FALSE(takes_text_input(host_modifiers_of(KMOD_LALT)));
  // Six characters go in and five keys come out. The accented e and the pound sign become 130 and
  // 156, their places in code page 437.
  const std::vector<KeyEvent> keys = translate_text("a \u00e9\u00a3\u4e00Z");
  const std::vector<std::uint8_t> expected = {'a', ' ', 130, 156, 'Z'};  // CJK has no byte: dropped
  // Stops the test on a wrong count, since the loop indexes expected by the length of keys.
  ASSERT_EQ(keys.size(), expected.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].kind, KeyEventKind::keystroke);
    EXPECT_EQ(keys[i].character, expected[i]);
  }
}

}  // namespace
}  // namespace polvane
