// The desktop window's size rules and the keys it keeps: no display needed.
#include "platform/sdl/sdl_window.h"

#include <gtest/gtest.h>

#include "platform/sdl/sdl_keys.h"

namespace polvane {
namespace {

TEST(WindowSize, OpensAtTheLargestAskedScaleThatFitsTheDesktop) {
  struct Case {
    int scale;
    WindowSize usable, expected;
  };
  const Case cases[] = {
      {0, {1920, 1040}, {1280, 960}},  // the default: twice where there is room
      {0, {1280, 1000}, {1280, 960}},  // exactly room, title bar included
      {0, {1280, 999}, {640, 480}},    // a row short for the title bar
      {0, {1024, 768}, {640, 480}},
      {1, {1920, 1040}, {640, 480}},
      {3, {1920, 1520}, {1920, 1440}},
      {3, {1920, 1040}, {1280, 960}},  // never beyond the desktop: the largest whole scale that fits
      {8, {5120, 3880}, {5120, 3840}},
      {8, {3840, 2160}, {2560, 1920}},
      {1, {640, 520}, {640, 480}},
      // Smaller than the screen itself: the whole picture, 4:3, as large as fits.
      {0, {600, 400}, {480, 360}},
      {1, {800, 440}, {533, 399}},
      {2, {500, 700}, {500, 375}},
  };
  for (const Case& c : cases) {
    const WindowSize size = opening_size(c.scale, c.usable);
    EXPECT_EQ(size.width, c.expected.width) << c.scale << " on " << c.usable.width << "x" << c.usable.height;
    EXPECT_EQ(size.height, c.expected.height) << c.scale << " on " << c.usable.width << "x" << c.usable.height;
  }
}

TEST(WindowSize, TheFrameStaysOnTheDesktop) {
  struct Case {
    const char* name;
    WindowRect window;
    FrameBorders frame;
    WindowRect desktop, expected;
  };
  const FrameBorders frame{20, 1, 5, 1};  // a window manager's title bar and edges
  const Case cases[] = {
      {"already on it", {81, 80, 640, 480}, frame, {0, 0, 800, 600}, {81, 80, 640, 480}},
      {"placed too low on a 640 x 480 desktop", {28, 40, 586, 439}, frame, {0, 0, 640, 480}, {28, 36, 586, 439}},
      {"placed too low on 700 x 490", {51, 40, 600, 450}, frame, {0, 0, 700, 490}, {51, 35, 600, 450}},
      {"off the top left", {-30, 0, 600, 450}, frame, {0, 0, 1024, 768}, {1, 20, 600, 450}},
      {"a desktop that starts below a panel", {0, 0, 640, 480}, frame, {0, 30, 1024, 738}, {1, 50, 640, 480}},
      // Larger than the room the frame leaves: as large as fits, still 4:3.
      {"taller than the room", {0, 0, 640, 480}, {40, 4, 8, 4}, {0, 0, 640, 480}, {4, 40, 576, 432}},
      {"wider than the room", {0, 0, 640, 480}, frame, {0, 0, 600, 800}, {1, 20, 598, 448}},
  };
  for (const Case& c : cases) {
    const WindowRect placed = inside_desktop(c.window, c.frame, c.desktop);
    EXPECT_EQ(placed.x, c.expected.x) << c.name;
    EXPECT_EQ(placed.y, c.expected.y) << c.name;
    EXPECT_EQ(placed.width, c.expected.width) << c.name;
    EXPECT_EQ(placed.height, c.expected.height) << c.name;
    // The frame lies wholly on the desktop.
    EXPECT_GE(placed.x - c.frame.left, c.desktop.x) << c.name;
    EXPECT_GE(placed.y - c.frame.top, c.desktop.y) << c.name;
    EXPECT_LE(placed.x + placed.width + c.frame.right, c.desktop.x + c.desktop.width) << c.name;
    EXPECT_LE(placed.y + placed.height + c.frame.bottom, c.desktop.y + c.desktop.height) << c.name;
  }
}

TEST(WindowSize, WholePixelsWhereAtLeastOneWholeMultipleFits) {
  EXPECT_TRUE(whole_pixels_fit({640, 480}));
  EXPECT_TRUE(whole_pixels_fit({1920, 1080}));
  EXPECT_FALSE(whole_pixels_fit({639, 480}));
  EXPECT_FALSE(whole_pixels_fit({640, 479}));
  EXPECT_FALSE(whole_pixels_fit({480, 360}));
}

TEST(WindowKeys, OnlyAltEnterAndPrintScreenAreTheWindows) {
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    WindowKey expected;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_LALT, WindowKey::toggle_fullscreen},
      {SDLK_RETURN, KMOD_RALT, WindowKey::toggle_fullscreen},
      {SDLK_KP_ENTER, KMOD_LALT, WindowKey::toggle_fullscreen},
      {SDLK_RETURN, KMOD_LALT | KMOD_NUM, WindowKey::toggle_fullscreen},  // the lock keys do not matter
      {SDLK_PRINTSCREEN, 0, WindowKey::save_screenshot},
      {SDLK_PRINTSCREEN, KMOD_LSHIFT, WindowKey::save_screenshot},
      // The program's own keys.
      {SDLK_RETURN, 0, WindowKey::none},
      {SDLK_RETURN, KMOD_LCTRL, WindowKey::none},
      {SDLK_RETURN, KMOD_LALT | KMOD_LCTRL, WindowKey::none},
      {SDLK_RETURN, KMOD_LALT | KMOD_LSHIFT, WindowKey::none},
      {SDLK_a, KMOD_LALT, WindowKey::none},
      {SDLK_F4, KMOD_LALT, WindowKey::none},
      {SDLK_PAUSE, KMOD_LCTRL, WindowKey::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_key(host_key_of(c.key), host_modifiers_of(c.modifiers)), c.expected)
        << c.key << " with " << c.modifiers;
  }
}

}  // namespace
}  // namespace polvane
