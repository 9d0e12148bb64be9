// The window that shows the surface: its size rules, whole-pixel scaling,
// fullscreen, and presenting a picture. Used by the window's thread only.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/window_options.h"

namespace polvane {

struct WindowSize {
  int width = 0;
  int height = 0;
};

// Room kept free below the usable desktop for the window's own title bar.
inline constexpr int kTitleBarAllowance = 40;

// The size a window opens at on a desktop with `usable` room: the asked
// scale, or the largest whole scale below it that fits; where not even the
// screen's own size fits, the largest 4:3 size that does, so the whole
// picture is shown, scaled down, and never cropped.
WindowSize opening_size(int scale, WindowSize usable);

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The window manager's frame around a window: its title bar and edges.
struct FrameBorders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// Where a window whose inside is `window` stands with its whole frame on the
// `desktop`: moved in where the frame would stand off it, and, where the room
// the frame leaves is smaller than the window, made as large as fits at the
// picture's 4:3. Unchanged where it already fits.
WindowRect inside_desktop(WindowRect window, FrameBorders frame, WindowRect desktop);

// Whether the picture is shown at whole multiples of its pixels in an
// area of `output` pixels: wherever at least one whole multiple fits.
bool whole_pixels_fit(WindowSize output);

struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::array<Uint32, 16> colours{};
  std::unique_ptr<Surface> shown = std::make_unique<Surface>();  // the last whole picture handed over
  std::int64_t frame_us = 16'667;                                // the display's refresh period
  WindowRect desktop;                                            // the usable desktop when the window opened
  bool frame_kept = false;  // the window manager's frame has been seen, and kept on the desktop
  bool on_screen = false;   // shown, with its first picture
};

// Starts SDL's video, makes the window, hidden until its first picture is
// presented, and returns true; false with the reason when there is no
// display a person could see.
bool create_window(SdlWindow& window, const std::string& title, const WindowOptions& options,
                   std::string& failure_reason);

// Closes the window and SDL's video; safe when none is open.
void destroy_window(SdlWindow& window);

// Puts `window.shown` on the screen, showing the window the first time.
void present_shown(SdlWindow& window);

// Shows the last presented picture again, after the window was uncovered or resized.
void redraw(SdlWindow& window);

void toggle_fullscreen(SdlWindow& window);

// Called as the window is moved or exposed: once its frame is first known, a
// frame partly off the desktop is brought onto it.
void keep_frame_on_desktop(SdlWindow& window);

}  // namespace polvane
