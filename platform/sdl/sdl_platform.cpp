#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/palette.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"

namespace polvane {
namespace {

// Set by the signal handlers, taken by the program's thread with its events.
volatile std::sig_atomic_t interrupt_signalled = 0;
volatile std::sig_atomic_t terminate_signalled = 0;

extern "C" void on_interrupt(int) { interrupt_signalled = 1; }
extern "C" void on_terminate(int) { terminate_signalled = 1; }

constexpr std::int64_t kEventIntervalUs = 1'000;  // a key typed mid-pass is in the buffer within a millisecond
constexpr int kLongestSleepMs = 10;               // so a signal is noticed while the program sleeps
constexpr int kCallsBetweenClockReads = 16;       // about a thousand steps: a few microseconds

std::int64_t local_time_of_day_us() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const std::int64_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  return seconds * 1'000'000 + now.tv_nsec / 1'000;
}

// SDL falls back to drivers that draw into memory when there is no display;
// a person sees nothing then, unless they asked for such a driver by name.
bool video_driver_shows_a_window() {
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (driver != "offscreen" && driver != "dummy") return true;
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  return requested != nullptr && driver == requested;
}

std::array<Uint32, 16> argb_palette() {
  std::array<Uint32, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = 0xFF00'0000u | static_cast<Uint32>(to_8_bit(kPalette[i].red)) << 16 |
                 static_cast<Uint32>(to_8_bit(kPalette[i].green)) << 8 | to_8_bit(kPalette[i].blue);
  }
  return colours;
}

}  // namespace

struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::array<Uint32, 16> colours = argb_palette();
  SdlAudio audio;
};

SdlPlatform::SdlPlatform(std::string title)
    : title_(std::move(title)), window_(std::make_unique<SdlWindow>()), start_local_us_(local_time_of_day_us()),
      start_(std::chrono::steady_clock::now()) {
  // Interrupt and terminate are ours to handle: a break request and a clean end.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::signal(SIGINT, on_interrupt);
  std::signal(SIGTERM, on_terminate);
  open_audio(window_->audio);
}

SdlPlatform::~SdlPlatform() {
  close_screen();
  close_audio(window_->audio);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  SDL_Quit();
}

bool SdlPlatform::open_screen(const Surface& surface, std::string& failure_reason) {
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
  // Keys the program reads are the program's, not the window's.
  SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");
  int scale = 2;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
      (usable.w < 2 * kSurfaceWidth || usable.h < 2 * kSurfaceHeight + 40)) {
    scale = 1;
  }
  SdlWindow& w = *window_;
  w.window = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * kSurfaceWidth,
                              scale * kSurfaceHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (w.window != nullptr) w.renderer = SDL_CreateRenderer(w.window, -1, 0);
  if (w.renderer == nullptr && w.window != nullptr) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (w.renderer != nullptr) {
    SDL_RenderSetLogicalSize(w.renderer, kSurfaceWidth, kSurfaceHeight);
    SDL_RenderSetIntegerScale(w.renderer, SDL_TRUE);
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kSurfaceWidth,
                                  kSurfaceHeight);
  }
  if (w.texture == nullptr) {
    failure_reason = SDL_GetError();
    close_screen();
    return false;
  }
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w.window), &mode) == 0 && mode.refresh_rate > 0) {
    frame_us_ = 1'000'000 / mode.refresh_rate;
  }
  SDL_StartTextInput();
  surface_ = &surface;
  last_present_us_ = -frame_us_;
  present_if_due(now_us());
  return true;
}

void SdlPlatform::close_screen() {
  SdlWindow& w = *window_;
  if (w.texture != nullptr) SDL_DestroyTexture(w.texture);
  if (w.renderer != nullptr) SDL_DestroyRenderer(w.renderer);
  if (w.window != nullptr) SDL_DestroyWindow(w.window);
  w.texture = nullptr;
  w.renderer = nullptr;
  w.window = nullptr;
  surface_ = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::int64_t SdlPlatform::now_us() {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  return start_local_us_ + std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

void SdlPlatform::present_if_due(std::int64_t now) {
  if (surface_ == nullptr || now - last_present_us_ < frame_us_) return;
  SdlWindow& w = *window_;
  if (surface_->changed) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(w.texture, nullptr, &pixels, &pitch) == 0) {
      const std::uint8_t* source = surface_->pixels.data();
      for (int y = 0; y < kSurfaceHeight; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < kSurfaceWidth; ++x) row[x] = w.colours[*source++ & 0x0Fu];
      }
      SDL_UnlockTexture(w.texture);
    }
    // The surface belongs to the program; the changed flag is the one field we write.
    const_cast<Surface*>(surface_)->changed = false;
  }
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
  SDL_RenderPresent(w.renderer);
  last_present_us_ = now;
}

void SdlPlatform::take_events() {
  if (interrupt_signalled != 0) {
    interrupt_signalled = 0;
    events_.push_back({KeyEventKind::break_request, 0, 0});
  }
  if (terminate_signalled != 0) {
    terminate_signalled = 0;
    events_.push_back({KeyEventKind::close_request, 0, 0});
  }
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_Event event;
  bool exposed = false;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        events_.push_back({KeyEventKind::close_request, 0, 0});
        break;
      case SDL_KEYDOWN: {
        const Uint16 modifiers = event.key.keysym.mod;
        modifiers_block_text_ = !takes_text_input(modifiers);
        events_.push_back(translate_key_down(event.key.keysym.sym, modifiers));
        break;
      }
      case SDL_TEXTINPUT:
        if (!modifiers_block_text_) {
          for (const KeyEvent& key : translate_text(event.text.text)) events_.push_back(key);
        }
        break;
      case SDL_WINDOWEVENT:
        exposed = exposed || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                  event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
        break;
      default:
        break;
    }
  }
  if (exposed) last_present_us_ = -frame_us_;  // show it again at once
}

bool SdlPlatform::next_key_event(KeyEvent& event) {
  // Called every few dozen steps of the passes: even reading the clock each
  // time would cost them several per cent, so look at it every so many calls.
  if (events_.empty() && ++calls_since_clock_ < kCallsBetweenClockReads) return false;
  calls_since_clock_ = 0;
  const std::int64_t now = now_us();
  if (now - last_events_us_ >= kEventIntervalUs || !events_.empty()) {
    if (events_.empty()) take_events();
    last_events_us_ = now;
    present_if_due(now);
  }
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

void SdlPlatform::note_empty_poll() {}

void SdlPlatform::wait_for_key_event(std::int64_t deadline_us) {
  for (;;) {
    take_events();
    const std::int64_t now = now_us();
    present_if_due(now);
    if (!events_.empty() || now >= deadline_us) return;
    std::int64_t sleep_us = std::min<std::int64_t>(deadline_us - now, kLongestSleepMs * 1'000);
    if (surface_ != nullptr) sleep_us = std::min(sleep_us, last_present_us_ + frame_us_ - now);
    const int sleep_ms = static_cast<int>(std::max<std::int64_t>(1, (sleep_us + 999) / 1'000));
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_WaitEventTimeout(nullptr, sleep_ms);
    else SDL_Delay(static_cast<Uint32>(sleep_ms));
  }
}

void SdlPlatform::play_note(double freq_hz, double tone_us, double rest_us) {
  play_square_wave(window_->audio, freq_hz, tone_us, rest_us);
}

void SdlPlatform::stop_sound() { stop_square_wave(window_->audio); }

void SdlPlatform::write_console_line(std::string_view text) {
  const bool colour = isatty(STDERR_FILENO) != 0;
  std::fprintf(stderr, "%s%.*s%s\n", colour ? "\x1b[37m" : "", static_cast<int>(text.size()), text.data(),
               colour ? "\x1b[0m" : "");
  std::fflush(stderr);
}

}  // namespace polvane
