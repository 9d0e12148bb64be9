// The host's keys as PC keystrokes; no display needed.
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include "platform/sdl/sdl_audio.h"

namespace polvane {
namespace {

struct Case {
  SDL_Keycode key;
  Uint16 modifiers;
  KeyEventKind kind;
  std::uint8_t character, scan_code;
};

TEST(SdlKeys, KeyDownsBecomePcKeystrokes) {
  constexpr KeyEventKind kKey = KeyEventKind::keystroke, kDown = KeyEventKind::key_down_only;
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
    const KeyEvent event = translate_key_down(c.key, c.modifiers);
    EXPECT_EQ(event.kind, c.kind) << SDL_GetKeyName(c.key) << " " << c.modifiers;
    EXPECT_EQ(event.character, c.character) << SDL_GetKeyName(c.key) << " " << c.modifiers;
    EXPECT_EQ(event.scan_code, c.scan_code) << SDL_GetKeyName(c.key) << " " << c.modifiers;
  }
}

TEST(SdlKeys, TextInputGivesTheCharactersOnce) {
  EXPECT_TRUE(takes_text_input(0));
  EXPECT_TRUE(takes_text_input(KMOD_LSHIFT | KMOD_RALT));  // AltGr types characters
  EXPECT_FALSE(takes_text_input(KMOD_LCTRL));
  EXPECT_FALSE(takes_text_input(KMOD_LALT));
  const std::vector<KeyEvent> keys = translate_text("a \u00e9\u00a3\u4e00Z");
  const std::vector<std::uint8_t> expected = {'a', ' ', 130, 156, 'Z'};  // CJK has no byte: dropped
  ASSERT_EQ(keys.size(), expected.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].kind, KeyEventKind::keystroke);
    EXPECT_EQ(keys[i].character, expected[i]);
  }
}

TEST(SquareWave, ExactFrequencyLengthAndSoftEdges) {
  Voice voice;
  const double rate = 48'000.0, freq = 1193180.0 / 1015;
  voice.phase_step = freq / rate;
  voice.tone_samples = 3'460;  // 72.1 ms
  voice.rest_samples = 494;
  voice.ramp_samples = 144;
  std::vector<float> samples(6'000, 1.0f);
  render_square_wave(voice, samples.data(), static_cast<int>(samples.size()));
  int rising = 0, last_rising = 0, first_rising = -1;
  for (std::size_t i = 1; i < 3'460; ++i) {
    if (samples[i - 1] < 0 && samples[i] > 0) {
      if (first_rising < 0) first_rising = static_cast<int>(i);
      last_rising = static_cast<int>(i);
      ++rising;
    }
  }
  const double measured_hz = (rising - 1) * rate / (last_rising - first_rising);
  EXPECT_NEAR(measured_hz, freq, 0.5);
  for (std::size_t i = 3'460; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0.0f) << i;
  EXPECT_LT(std::abs(samples[0]), 0.01f);      // fades in
  EXPECT_LT(std::abs(samples[3'459]), 0.01f);  // and out
  EXPECT_NEAR(std::abs(samples[1'000]), 0.25f, 1e-6);
}

}  // namespace
}  // namespace polvane
