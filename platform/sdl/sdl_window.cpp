#include "platform/sdl/sdl_window.h"

#include <algorithm>

#include "platform/sdl/wayland_host.h"
#include "platform/sdl/window_icon.h"
#include "platform/shared/palette.h"

namespace polvane {
namespace {

constexpr int kDefaultScale = 2;

// SDL falls back to drivers that draw into memory when there is no display;
// a person sees nothing then, unless they asked for such a driver by name.
bool video_driver_shows_a_window() {
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (driver != "offscreen" && driver != "dummy") return true;
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  return requested != nullptr && driver == requested;
}

WindowRect usable_desktop() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
    return {0, 0, kDefaultScale * kSurfaceWidth, kDefaultScale * kSurfaceHeight};
  return {usable.x, usable.y, usable.w, usable.h};
}

void fit_picture(SdlWindow& w) {
  WindowSize output;
  SDL_GetRendererOutputSize(w.renderer, &output.width, &output.height);
  const bool whole = whole_pixels_fit(output);
  SDL_RenderSetIntegerScale(w.renderer, whole ? SDL_TRUE : SDL_FALSE);
  // Shrunk, each window pixel blends the pixels it covers: sampling one would drop rows and columns.
  SDL_SetTextureScaleMode(w.texture, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

void upload(SdlWindow& w) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(w.texture, nullptr, &pixels, &pitch) != 0) return;
  const std::uint8_t* source = w.shown->pixels.data();
  for (int y = 0; y < kSurfaceHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    for (int x = 0; x < kSurfaceWidth; ++x) row[x] = w.colours[*source++ & 0x0Fu];
  }
  SDL_UnlockTexture(w.texture);
}

}  // namespace

WindowSize opening_size(int scale, WindowSize usable) {
  const int room_height = usable.height - kTitleBarAllowance;
  for (int times = scale > 0 ? scale : kDefaultScale; times >= 1; --times) {
    if (times * kSurfaceWidth <= usable.width && times * kSurfaceHeight <= room_height) {
      return {times * kSurfaceWidth, times * kSurfaceHeight};
    }
  }
  const int width = std::max(kSurfaceWidth / 8, std::min(usable.width, room_height * kSurfaceWidth / kSurfaceHeight));
  return {width, width * kSurfaceHeight / kSurfaceWidth};
}

WindowRect inside_desktop(WindowRect window, FrameBorders frame, WindowRect desktop) {
  const int room_width = desktop.width - frame.left - frame.right;
  const int room_height = desktop.height - frame.top - frame.bottom;
  if (window.width > room_width || window.height > room_height) {
    window.width = std::max(kSurfaceWidth / 8, std::min(room_width, room_height * kSurfaceWidth / kSurfaceHeight));
    window.height = window.width * kSurfaceHeight / kSurfaceWidth;
  }
  const int first_x = desktop.x + frame.left, last_x = desktop.x + desktop.width - frame.right - window.width;
  const int first_y = desktop.y + frame.top, last_y = desktop.y + desktop.height - frame.bottom - window.height;
  window.x = std::max(first_x, std::min(window.x, last_x));
  window.y = std::max(first_y, std::min(window.y, last_y));
  return window;
}

bool whole_pixels_fit(WindowSize output) { return output.width >= kSurfaceWidth && output.height >= kSurfaceHeight; }

bool create_window(SdlWindow& w, const std::string& title, const WindowOptions& options, std::string& failure_reason) {
  if (!choose_wayland_use(failure_reason)) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    failure_reason = SDL_GetError();
    return false;
  }
  if (!video_driver_shows_a_window()) {
    failure_reason = std::string("no display to show a window on (SDL fell back to its '") +
                     SDL_GetCurrentVideoDriver() + "' video driver; is DISPLAY or WAYLAND_DISPLAY set?)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // crisp pixels; must precede the texture
  const WindowRect desktop = usable_desktop();
  w.desktop = desktop;
  w.frame_kept = false;
  const WindowSize size = opening_size(options.scale, {desktop.width, desktop.height});
  // Hidden until it is complete: making the renderer may replace the host's window.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w.window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
  if (w.window != nullptr) w.renderer = SDL_CreateRenderer(w.window, -1, 0);
  if (w.renderer == nullptr && w.window != nullptr)
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (w.renderer != nullptr) {
    SDL_RenderSetLogicalSize(w.renderer, kSurfaceWidth, kSurfaceHeight);
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kSurfaceWidth,
                                  kSurfaceHeight);
  }
  if (w.texture == nullptr) {
    failure_reason = SDL_GetError();
    destroy_window(w);
    return false;
  }
  // Only where the whole picture fits with the window's frame: a window manager enlarges a window
  // to its minimum in place, which would push the picture and the frame off a small desktop.
  if (whole_pixels_fit(size)) SDL_SetWindowMinimumSize(w.window, kSurfaceWidth, kSurfaceHeight);
  set_window_icon(w.window);
  SDL_ShowCursor(SDL_DISABLE);  // the program has no use for a mouse; SDL hides it over this window only
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w.window), &mode) == 0 && mode.refresh_rate > 0) {
    w.frame_us = 1'000'000 / mode.refresh_rate;
  }
  w.colours = packed_palette({.red = 16, .green = 8, .blue = 0});  // the texture's ARGB8888
  w.shown->pixels.fill(0);
  w.on_screen = false;
  SDL_StartTextInput();
  return true;
}

void destroy_window(SdlWindow& w) {
  if (w.texture != nullptr) SDL_DestroyTexture(w.texture);
  if (w.renderer != nullptr) SDL_DestroyRenderer(w.renderer);
  if (w.window != nullptr) SDL_DestroyWindow(w.window);
  w.texture = nullptr;
  w.renderer = nullptr;
  w.window = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void present_shown(SdlWindow& w) {
  upload(w);
  // Shown with its first picture: a black one before it would be one more present to wait for.
  if (!w.on_screen) {
    SDL_ShowWindow(w.window);
    w.on_screen = true;
  }
  redraw(w);
}

void redraw(SdlWindow& w) {
  fit_picture(w);
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
  SDL_RenderPresent(w.renderer);
}

// The window manager frames and places the window after it is shown, and
// SDL learns the frame then: the first time it is known, a frame partly off
// the desktop, as small desktops make it, is brought in. Later moves are the
// person's.
void keep_frame_on_desktop(SdlWindow& w) {
  if (w.frame_kept || (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
  FrameBorders frame;
  if (SDL_GetWindowBordersSize(w.window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return;
  if (frame.top == 0 && frame.left == 0 && frame.bottom == 0 && frame.right == 0) return;  // not framed yet
  w.frame_kept = true;
  WindowRect now;
  SDL_GetWindowPosition(w.window, &now.x, &now.y);
  SDL_GetWindowSize(w.window, &now.width, &now.height);
  const WindowRect placed = inside_desktop(now, frame, w.desktop);
  if (placed.width != now.width || placed.height != now.height)
    SDL_SetWindowSize(w.window, placed.width, placed.height);
  if (placed.x != now.x || placed.y != now.y) SDL_SetWindowPosition(w.window, placed.x, placed.y);
}

void toggle_fullscreen(SdlWindow& w) {
  const bool fullscreen = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(w.window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace polvane
