#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/palette.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"

namespace polvane {
namespace {

// Set by the signal handlers, taken by the main thread with the host's events.
volatile std::sig_atomic_t interrupt_signalled = 0;
volatile std::sig_atomic_t terminate_signalled = 0;

extern "C" void on_interrupt(int) { interrupt_signalled = 1; }
extern "C" void on_terminate(int) { terminate_signalled = 1; }

constexpr int kLongestSleepMs = 10;  // so a signal is noticed while nothing else happens

std::int64_t local_time_of_day_us() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const std::int64_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  return seconds * 1'000'000 + now.tv_nsec / 1'000;
}

std::array<Uint32, 16> argb_palette() {
  std::array<Uint32, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = 0xFF00'0000u | static_cast<Uint32>(to_8_bit(kPalette[i].red)) << 16 |
                 static_cast<Uint32>(to_8_bit(kPalette[i].green)) << 8 | to_8_bit(kPalette[i].blue);
  }
  return colours;
}

// SDL falls back to drivers that draw into memory when there is no display;
// a person sees nothing then, unless they asked for such a driver by name.
bool video_driver_shows_a_window() {
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (driver != "offscreen" && driver != "dummy") return true;
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  return requested != nullptr && driver == requested;
}

using Frame = std::array<std::uint8_t, kSurfaceWidth * kSurfaceHeight>;

enum class ScreenRequest { none, open, close };

}  // namespace

struct SdlShared {
  std::mutex lock;
  std::condition_variable program_wakes;  // events, a wanted frame, a served request
  std::deque<KeyEvent> events;
  std::atomic<bool> events_waiting{false};
  std::atomic<bool> frame_wanted{false};
  std::unique_ptr<Frame> frame = std::make_unique<Frame>();
  bool frame_ready = false;
  ScreenRequest request = ScreenRequest::none;
  bool request_served = false;
  bool opened = false;
  std::string open_failure;
  bool program_finished = false;
  Uint32 wake_event = 0;
};

struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::array<Uint32, 16> colours = argb_palette();
  std::unique_ptr<Frame> frame = std::make_unique<Frame>();  // the main thread's own copy
  bool text_blocked_by_modifiers = false;
  std::int64_t frame_us = 16'667;
  SdlAudio audio;
};

namespace {

// Wakes the main thread out of its wait for host events.
void wake_main_thread(const SdlShared& shared) {
  SDL_Event event{};
  event.type = shared.wake_event;
  SDL_PushEvent(&event);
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

bool create_window(SdlWindow& w, const std::string& title, std::string& failure_reason) {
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
  int scale = 2;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
      (usable.w < 2 * kSurfaceWidth || usable.h < 2 * kSurfaceHeight + 40)) {
    scale = 1;
  }
  w.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * kSurfaceWidth,
                              scale * kSurfaceHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (w.window != nullptr) w.renderer = SDL_CreateRenderer(w.window, -1, 0);
  if (w.renderer == nullptr && w.window != nullptr)
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (w.renderer != nullptr) {
    SDL_RenderSetLogicalSize(w.renderer, kSurfaceWidth, kSurfaceHeight);
    SDL_RenderSetIntegerScale(w.renderer, SDL_TRUE);
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kSurfaceWidth,
                                  kSurfaceHeight);
  }
  if (w.texture == nullptr) {
    failure_reason = SDL_GetError();
    destroy_window(w);
    return false;
  }
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w.window), &mode) == 0 && mode.refresh_rate > 0) {
    w.frame_us = 1'000'000 / mode.refresh_rate;
  }
  w.frame->fill(0);
  SDL_StartTextInput();
  return true;
}

void show(SdlWindow& w) {
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
  SDL_RenderPresent(w.renderer);
}

void upload(SdlWindow& w) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(w.texture, nullptr, &pixels, &pitch) != 0) return;
  const std::uint8_t* source = w.frame->data();
  for (int y = 0; y < kSurfaceHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    for (int x = 0; x < kSurfaceWidth; ++x) row[x] = w.colours[*source++ & 0x0Fu];
  }
  SDL_UnlockTexture(w.texture);
}

}  // namespace

SdlPlatform::SdlPlatform(std::string title, WindowOptions options)
    : title_(std::move(title)),
      options_(options),
      shared_(std::make_unique<SdlShared>()),
      window_(std::make_unique<SdlWindow>()),
      start_local_us_(local_time_of_day_us()),
      start_(std::chrono::steady_clock::now()) {
  // Interrupt and terminate are ours to handle: a break request and a clean end.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Keys the program reads are the program's, not the window's.
  SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  shared_->wake_event = SDL_RegisterEvents(1);
  std::signal(SIGINT, on_interrupt);
  std::signal(SIGTERM, on_terminate);
  open_audio(window_->audio);
}

SdlPlatform::~SdlPlatform() {
  destroy_window(*window_);
  close_audio(window_->audio);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  SDL_Quit();
}

int SdlPlatform::run(const std::function<int(Platform&)>& program) {
  int status = 0;
  std::thread program_thread([&] {
    status = program(*this);
    const std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->program_finished = true;
    wake_main_thread(*shared_);
  });
  keep_window();
  program_thread.join();
  destroy_window(*window_);
  return status;
}

// ---- The main thread: the window, the host's events, the frames.

void SdlPlatform::keep_window() {
  std::int64_t next_frame_us = now_us();
  for (;;) {
    {
      const std::lock_guard<std::mutex> hold(shared_->lock);
      if (shared_->program_finished) return;
    }
    serve_screen_request();
    SdlWindow& w = *window_;
    std::int64_t now = now_us();
    if (w.window != nullptr && now >= next_frame_us) {
      present_frame();
      next_frame_us = now + w.frame_us;
      shared_->frame_wanted.store(true, std::memory_order_release);
      shared_->program_wakes.notify_all();
    }
    const std::int64_t until_us = w.window != nullptr ? next_frame_us - now : kLongestSleepMs * 1'000;
    const int sleep_ms = static_cast<int>(std::clamp<std::int64_t>((until_us + 999) / 1'000, 1, kLongestSleepMs));
    SDL_WaitEventTimeout(nullptr, sleep_ms);
    take_host_events();
  }
}

void SdlPlatform::take_host_events() {
  std::deque<KeyEvent> arrived;
  if (interrupt_signalled != 0) {
    interrupt_signalled = 0;
    arrived.push_back({KeyEventKind::break_request, 0, 0});
  }
  if (terminate_signalled != 0) {
    terminate_signalled = 0;
    arrived.push_back({KeyEventKind::close_request, 0, 0});
  }
  SdlWindow& w = *window_;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT: arrived.push_back({KeyEventKind::close_request, 0, 0}); break;
      case SDL_KEYDOWN:
        w.text_blocked_by_modifiers = !takes_text_input(event.key.keysym.mod);
        arrived.push_back(translate_key_down(event.key.keysym.sym, event.key.keysym.mod));
        break;
      case SDL_TEXTINPUT:
        if (!w.text_blocked_by_modifiers) {
          for (const KeyEvent& key : translate_text(event.text.text)) arrived.push_back(key);
        }
        break;
      case SDL_WINDOWEVENT:
        if (w.window != nullptr &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
          show(w);
        }
        break;
      default: break;
    }
  }
  if (arrived.empty()) return;
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->events.insert(shared_->events.end(), arrived.begin(), arrived.end());
    shared_->events_waiting.store(true, std::memory_order_release);
  }
  shared_->program_wakes.notify_all();
}

void SdlPlatform::serve_screen_request() {
  ScreenRequest request = ScreenRequest::none;
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    request = shared_->request;
  }
  if (request == ScreenRequest::none) return;
  bool opened = false;
  std::string failure;
  if (request == ScreenRequest::open) {
    opened = create_window(*window_, title_, failure);
    if (opened) {
      upload(*window_);
      show(*window_);
    }
  } else {
    destroy_window(*window_);
  }
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->request = ScreenRequest::none;
    shared_->request_served = true;
    shared_->opened = opened;
    shared_->open_failure = failure;
    shared_->frame_ready = false;
  }
  shared_->program_wakes.notify_all();
}

void SdlPlatform::present_frame() {
  SdlWindow& w = *window_;
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    if (!shared_->frame_ready) return;  // nothing new to show
    std::swap(shared_->frame, w.frame);
    shared_->frame_ready = false;
  }
  upload(w);
  show(w);
}

// ---- The program's thread.

void SdlPlatform::hand_over_frame_if_wanted() {
  if (!shared_->frame_wanted.load(std::memory_order_acquire)) return;
  shared_->frame_wanted.store(false, std::memory_order_relaxed);
  if (surface_ == nullptr || !surface_->changed) return;
  const std::lock_guard<std::mutex> hold(shared_->lock);
  std::memcpy(shared_->frame->data(), surface_->pixels.data(), surface_->pixels.size());
  shared_->frame_ready = true;
  // The surface is the program's; the changed flag is the one field a backend writes.
  const_cast<Surface*>(surface_)->changed = false;
}

bool SdlPlatform::open_screen(const Surface& surface, std::string& failure_reason) {
  std::unique_lock<std::mutex> hold(shared_->lock);
  shared_->request = ScreenRequest::open;
  shared_->request_served = false;
  wake_main_thread(*shared_);
  shared_->program_wakes.wait(hold, [&] { return shared_->request_served; });
  if (!shared_->opened) {
    failure_reason = shared_->open_failure;
    return false;
  }
  surface_ = &surface;
  const_cast<Surface*>(surface_)->changed = true;
  return true;
}

void SdlPlatform::close_screen() {
  if (surface_ == nullptr) return;
  surface_ = nullptr;
  std::unique_lock<std::mutex> hold(shared_->lock);
  shared_->request = ScreenRequest::close;
  shared_->request_served = false;
  wake_main_thread(*shared_);
  shared_->program_wakes.wait(hold, [&] { return shared_->request_served; });
}

std::int64_t SdlPlatform::now_us() {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  return start_local_us_ + std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

bool SdlPlatform::next_key_event(KeyEvent& event) {
  hand_over_frame_if_wanted();
  if (!shared_->events_waiting.load(std::memory_order_acquire)) return false;
  const std::lock_guard<std::mutex> hold(shared_->lock);
  if (shared_->events.empty()) return false;
  event = shared_->events.front();
  shared_->events.pop_front();
  shared_->events_waiting.store(!shared_->events.empty(), std::memory_order_release);
  return true;
}

void SdlPlatform::note_empty_poll() { hand_over_frame_if_wanted(); }

void SdlPlatform::wait_for_key_event(std::int64_t deadline_us) {
  const auto deadline = deadline_us == kNoDeadline ? std::chrono::steady_clock::time_point::max()
                                                   : start_ + std::chrono::microseconds(deadline_us - start_local_us_);
  for (;;) {
    hand_over_frame_if_wanted();
    std::unique_lock<std::mutex> hold(shared_->lock);
    const auto ready = [&] {
      return !shared_->events.empty() || shared_->frame_wanted.load(std::memory_order_acquire);
    };
    if (deadline_us == kNoDeadline) {
      shared_->program_wakes.wait(hold, ready);
    } else if (!shared_->program_wakes.wait_until(hold, deadline, ready)) {
      return;  // the time has come
    }
    if (!shared_->events.empty()) return;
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
