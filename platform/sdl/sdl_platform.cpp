#include "platform/sdl/sdl_platform.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <mutex>
#include <thread>

#include "platform/sdl/display_talk.h"
#include "platform/sdl/quiet_libraries.h"
#include "platform/sdl/report_box.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/terminal_colour.h"
#include "platform/sdl/wayland_watch.h"
#include "platform/sdl/x11_watch.h"
#include "platform/shared/key_queue.h"

namespace polvane {
namespace {

// A note's device stays open this long after the note, so a run of beeps
// opens it once.
constexpr std::int64_t kAudioLingerUs = 1'000'000;
// A note waits no longer than this for its picture, should the window not show it.
constexpr std::int64_t kNoteWaitsForPictureUs = 250'000;

std::int64_t local_time_of_day_us() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const std::int64_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  return seconds * 1'000'000 + now.tv_nsec / 1'000;
}

std::int64_t earliest_deadline(std::initializer_list<std::int64_t> deadlines_us) { return std::min(deadlines_us); }

// SDL waits in whole milliseconds: rounded up, so that a wait never ends before its deadline.
int milliseconds_until(std::int64_t deadline_us, std::int64_t now_us) {
  return static_cast<int>((std::max<std::int64_t>(0, deadline_us - now_us) + 999) / 1'000);
}

std::chrono::steady_clock::time_point steady_time(std::int64_t us) {
  return std::chrono::steady_clock::time_point(std::chrono::microseconds(us));
}

}  // namespace

struct SdlShared {
  std::mutex lock;
  std::condition_variable program_wakes;  // a key event, a wanted frame, a served request, the window shown
  std::condition_variable main_wakes;     // while no window is open: a request, the program's end
  KeyQueue keys;                          // pushed under `lock`, which the program sleeps with
  std::atomic<bool> frame_wanted{false};  // the window is ready for the next picture
  std::atomic<bool> window_hidden{false};
  std::unique_ptr<Surface> frame = std::make_unique<Surface>();
  bool frame_ready = false;
  std::atomic<std::uint64_t> pictures_presented{0};
  std::atomic<bool> note_held{false};  // the program waits for a picture to be presented
  ScreenRequest request = ScreenRequest::none;
  bool request_served = false;
  bool opened = false;
  std::string open_failure;
  bool program_finished = false;
  std::atomic<int> status{0};  // the program's, once it returned; a signal's end until then
  Uint32 wake_event = 0;
  Uint32 frame_event = 0;  // look at the window's frame again
};

SdlPlatform::SdlPlatform(std::string title, WindowOptions options, int pace)
    : title_(std::move(title)),
      options_(options),
      pass_clock_{pace},
      shared_(std::make_unique<SdlShared>()),
      start_local_us_(local_time_of_day_us()),
      start_steady_us_(steady_us()) {
  // Before any thread is started, so that every thread has the signals blocked.
  // Once the window has gone, a report box may stand in for it: a signal closes that too.
  start_host_signals(signals_, [this](KeyEventKind kind) {
    deliver({kind, 0, 0});
    close_report_box();
    end_if_display_never_answers(shared_->status, [this] {
      { const std::lock_guard<std::mutex> hold(shared_->lock); }  // the question is seen by the wait, or wakes it
      wake_main_thread();
    });
  });
  quiet_libraries();
  // Interrupt and terminate are ours to handle: a break request and a clean end.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Keys the program reads are the program's, not the window's.
  SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  shared_->wake_event = SDL_RegisterEvents(2);
  shared_->frame_event = shared_->wake_event + 1;
}

SdlPlatform::~SdlPlatform() {
  close_audio(audio_);
  close_window();
  SDL_Quit();
  stop_host_signals(signals_);
}

int SdlPlatform::run(const std::function<int(Platform&)>& program) {
  int status = 0;
  std::thread program_thread([&] {
    status = program(*this);
    shared_->status.store(status);
    close_audio(audio_);
    {
      const std::lock_guard<std::mutex> hold(shared_->lock);
      shared_->program_finished = true;
    }
    wake_main_thread();
  });
  keep_window();
  program_thread.join();
  close_window();
  display_talk_over();
  return status;
}

std::int64_t SdlPlatform::steady_us() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SdlPlatform::deliver(const KeyEvent& event) { deliver(std::vector<KeyEvent>{event}); }

void SdlPlatform::deliver(const std::vector<KeyEvent>& events) {
  if (events.empty()) return;
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    push_key_events(shared_->keys, events);
  }
  shared_->program_wakes.notify_all();
}

void SdlPlatform::wake_main_thread() {
  shared_->main_wakes.notify_all();
  SDL_Event event{};
  event.type = shared_->wake_event;
  SDL_PushEvent(&event);
}

// ---- The main thread: the window, the host's events, the pictures.

void SdlPlatform::keep_window() {
  std::int64_t frame_due = 0;  // steady time from which the next picture may be shown
  for (;;) {
    ScreenRequest request = ScreenRequest::none;
    {
      std::unique_lock<std::mutex> hold(shared_->lock);
      if (window_.window == nullptr) {
        // Without a window SDL would wait by polling; our own wait costs nothing.
        shared_->main_wakes.wait(hold, [&] {
          answer_display_talk_question();
          return shared_->program_finished || shared_->request != ScreenRequest::none;
        });
      }
      if (shared_->program_finished) return;
      request = shared_->request;
    }
    if (request != ScreenRequest::none) {
      serve_screen_request(request);
      frame_due = 0;
      continue;
    }
    present_frame_if_ready(frame_due);
    const std::int64_t now = steady_us();
    if (!shared_->frame_wanted.load(std::memory_order_acquire) && now >= frame_due) {
      {
        const std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->frame_wanted.store(true, std::memory_order_release);
      }
      shared_->program_wakes.notify_all();
    }
    // Without a host event: the moment the program may hand over its next picture, and a held
    // key's, which types nothing once its text is overdue.
    const std::int64_t wake_us =
        earliest_deadline({shared_->frame_wanted.load(std::memory_order_acquire) ? kNoDeadline : frame_due,
                           typing_.waiting ? typing_.text_due_us : kNoDeadline});
    SDL_Event event;
    const int got =
        wake_us == kNoDeadline ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, milliseconds_until(wake_us, now));
    answer_display_talk_question();
    if (got != 0) {
      do {
        take_host_event(event);
      } while (SDL_PollEvent(&event) != 0);
    }
    std::vector<KeyEvent> typed_nothing;
    take_time(typing_, steady_us(), typed_nothing);
    deliver(typed_nothing);
  }
}

// The window and what watches its display go together; safe with none open.
void SdlPlatform::close_window() {
  stop_watching_x11();
  stop_watching_wayland_compositor();
  destroy_window(window_);
}

void SdlPlatform::serve_screen_request(ScreenRequest request) {
  bool opened = false;
  std::string failure;
  if (request == ScreenRequest::open) {
    watch_x11_server(title_);  // a server lost while the window opens is lost as one lost later
    opened = create_window(window_, title_, options_, failure);
    if (opened) {
      watch_x11_window(window_.window);
      watch_wayland_compositor(window_.window, title_);
    } else {
      stop_watching_x11();
    }
  } else {
    close_window();
  }
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->request = ScreenRequest::none;
    shared_->request_served = true;
    shared_->opened = opened;
    shared_->open_failure = failure;
    shared_->frame_ready = false;
    shared_->frame_wanted.store(false, std::memory_order_release);
    shared_->window_hidden.store(false, std::memory_order_release);
  }
  shared_->program_wakes.notify_all();
}

void SdlPlatform::present_frame_if_ready(std::int64_t& frame_due) {
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    if (!shared_->frame_ready) return;
    std::swap(shared_->frame, window_.shown);
    shared_->frame_ready = false;
  }
  present_shown(window_);
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->pictures_presented.fetch_add(1, std::memory_order_release);
  }
  if (shared_->note_held.load(std::memory_order_acquire)) shared_->program_wakes.notify_all();
  frame_due = steady_us() + window_.frame_us;
}

void SdlPlatform::take_host_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      check_wayland_compositor();
      deliver({KeyEventKind::close_request, 0, 0});
      break;
    case SDL_KEYDOWN: {
      const HostKey key = host_key_of(event.key.keysym.sym);
      const HostModifiers held = host_modifiers_of(event.key.keysym.mod);
      std::vector<KeyEvent> events;
      if (const WindowKey own = window_key(key, held); own != WindowKey::none) {
        end_text_wait(typing_, events);
        deliver(events);
        if (event.key.repeat == 0) take_window_key(own);
        break;
      }
      take_key_down(typing_, key, held, steady_us(), events);
      deliver(events);
      break;
    }
    case SDL_TEXTINPUT: {
      std::vector<KeyEvent> events;
      take_text(typing_, event.text.text, events);
      deliver(events);
      break;
    }
    case SDL_KEYUP: {
      std::vector<KeyEvent> events;
      end_text_wait(typing_, events);
      deliver(events);
      break;
    }
    case SDL_WINDOWEVENT:
      if (window_.window == nullptr) break;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          set_window_hidden(false);
          keep_frame_on_desktop(window_);
          redraw(window_);
          break;
        case SDL_WINDOWEVENT_MOVED: keep_frame_on_desktop(window_); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: set_window_hidden(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: set_window_hidden(false); break;
        default: break;
      }
      break;
    case SDL_SYSWMEVENT:
      check_x11_event(event);
      // SDL reads the frame the window manager put around the window only after it handed us
      // the X event that tells it: look again once SDL has it.
      if (window_.window != nullptr && !window_.frame_kept) {
        SDL_Event again{};
        again.type = shared_->frame_event;
        SDL_PushEvent(&again);
      }
      break;
    default:
      if (event.type == shared_->frame_event && window_.window != nullptr) keep_frame_on_desktop(window_);
      break;
  }
}

void SdlPlatform::take_window_key(WindowKey key) {
  if (window_.window == nullptr) return;
  if (key == WindowKey::toggle_fullscreen) {
    toggle_fullscreen(window_);
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm moment{};
  localtime_r(&now, &moment);
  std::string error;
  const std::string path = save_screenshot(*window_.shown, title_, pictures_folder(), moment, error);
  if (path.empty()) {
    std::fprintf(stderr, "%s: cannot save the screen: %s\n", title_.c_str(), error.c_str());
  } else {
    std::fprintf(stderr, "%s: saved the screen as %s\n", title_.c_str(), path.c_str());
  }
}

void SdlPlatform::set_window_hidden(bool hidden) {
  if (shared_->window_hidden.load(std::memory_order_relaxed) == hidden) return;
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->window_hidden.store(hidden, std::memory_order_release);
  }
  shared_->program_wakes.notify_all();
}

// ---- The program's thread.

bool SdlPlatform::surface_changed() const { return surface_ != nullptr && surface_->generation != offered_generation_; }

bool SdlPlatform::picture_on_screen() const {
  return !surface_changed() && shared_->pictures_presented.load(std::memory_order_acquire) >= pictures_offered_;
}

void SdlPlatform::show_whole_picture() {
  offer_frame();
  start_held_note_once_shown();
}

void SdlPlatform::offer_frame() {
  if (!surface_changed() || !shared_->frame_wanted.load(std::memory_order_acquire)) return;
  offered_generation_ = surface_->generation;
  // A settled polyline is erased and drawn again to the same pixels, pass after pass:
  // the window has nothing new to show, and is not woken for it.
  if (surface_->pixels == offered_->pixels) return;
  offered_->pixels = surface_->pixels;
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->frame->pixels = surface_->pixels;
    shared_->frame_ready = true;
    shared_->frame_wanted.store(false, std::memory_order_release);
  }
  ++pictures_offered_;
  wake_main_thread();
}

void SdlPlatform::start_held_note_once_shown() {
  if (!held_note_.held || (!picture_on_screen() && steady_us() < held_note_.latest_us)) return;
  held_note_.held = false;
  shared_->note_held.store(false, std::memory_order_release);
  play_square_wave(audio_, held_note_.freq_hz, held_note_.tone_us, held_note_.rest_us);
  audio_quiet_us_ = steady_us() + static_cast<std::int64_t>(held_note_.tone_us + held_note_.rest_us) + kAudioLingerUs;
}

void SdlPlatform::close_audio_once_quiet(std::int64_t now) {
  if (audio_.device != 0 && now >= audio_quiet_us_) close_audio(audio_);
}

bool SdlPlatform::sleep_for_news(std::int64_t wake_us, WakeOn until) {
  wake_us = earliest_deadline({wake_us, audio_.device != 0 ? audio_quiet_us_ : kNoDeadline,
                               held_note_.held ? held_note_.latest_us : kNoDeadline});
  std::unique_lock<std::mutex> hold(shared_->lock);
  const auto news = [&] {
    if (key_events_wait(shared_->keys)) return true;
    if (held_note_.held && picture_on_screen()) return true;
    if (until == WakeOn::window_shown) return !shared_->window_hidden.load(std::memory_order_relaxed);
    return surface_changed() && shared_->frame_wanted.load(std::memory_order_relaxed);
  };
  if (wake_us == kNoDeadline) {
    shared_->program_wakes.wait(hold, news);
  } else {
    shared_->program_wakes.wait_until(hold, steady_time(wake_us), news);
  }
  return key_events_wait(shared_->keys);
}

void SdlPlatform::request_screen_change(ScreenRequest request) {
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->request = request;
    shared_->request_served = false;
  }
  wake_main_thread();
  std::unique_lock<std::mutex> hold(shared_->lock);
  shared_->program_wakes.wait(hold, [&] { return shared_->request_served; });
}

bool SdlPlatform::open_screen(const Surface& surface, std::string& failure_reason) {
  request_screen_change(ScreenRequest::open);
  const std::lock_guard<std::mutex> hold(shared_->lock);
  if (!shared_->opened) {
    failure_reason = shared_->open_failure;
    return false;
  }
  surface_ = &surface;
  // The first whole picture is offered even when it is black: the window is shown with it.
  offered_generation_ = surface.generation - 1;
  offered_->pixels.fill(0);
  return true;
}

void SdlPlatform::close_screen() {
  if (surface_ == nullptr) return;
  surface_ = nullptr;
  request_screen_change(ScreenRequest::close);
}

std::int64_t SdlPlatform::now_us() { return start_local_us_ + (steady_us() - start_steady_us_); }

bool SdlPlatform::next_key_event(KeyEvent& event) { return pop_key_event(shared_->keys, event); }

void SdlPlatform::note_empty_poll() {
  show_whole_picture();
  if (audio_.device != 0) close_audio_once_quiet(steady_us());
  // Nothing can be seen and no key can come while the window is minimised.
  while (shared_->window_hidden.load(std::memory_order_acquire)) {
    if (sleep_for_news(kNoDeadline, WakeOn::window_shown)) return;
    start_held_note_once_shown();
    close_audio_once_quiet(steady_us());
  }
  if (pass_clock_.pace > 0) wait_for_next_pass();
}

// Sleeps until the next pass is due; a key or a break wakes it at once, and
// the pass after it comes now.
void SdlPlatform::wait_for_next_pass() {
  const std::int64_t due_us = next_pass_due_us(pass_clock_, steady_us());
  while (steady_us() < due_us) {
    if (sleep_for_news(due_us, WakeOn::frame_wanted)) break;
    show_whole_picture();
  }
}

void SdlPlatform::wait_for_key_event(std::int64_t deadline_us) {
  const std::int64_t deadline =
      deadline_us == kNoDeadline ? kNoDeadline : deadline_us - start_local_us_ + start_steady_us_;
  for (;;) {
    show_whole_picture();
    const std::int64_t now = steady_us();
    close_audio_once_quiet(now);
    if (now >= deadline) return;
    if (sleep_for_news(deadline, WakeOn::frame_wanted)) return;
  }
}

void SdlPlatform::play_note(double freq_hz, double tone_us, double rest_us) {
  held_note_ = {.held = true,
                .freq_hz = freq_hz,
                .tone_us = tone_us,
                .rest_us = rest_us,
                .latest_us = steady_us() + kNoteWaitsForPictureUs};
  // An open device sounds it at once; the surface may be half drawn here, so a closed one waits
  // for the next whole picture.
  if (audio_.device != 0) held_note_.latest_us = 0;
  shared_->note_held.store(audio_.device == 0, std::memory_order_release);
  start_held_note_once_shown();
}

void SdlPlatform::stop_sound() {
  held_note_.held = false;
  shared_->note_held.store(false, std::memory_order_release);
  stop_square_wave(audio_);
}

void SdlPlatform::write_terminal_line(std::string_view text) {
  terminal_lines_.emplace_back(text);
  const bool colour = terminal_takes_colour(STDERR_FILENO);
  std::fprintf(stderr, "%s%.*s%s\n", colour ? "\x1b[37m" : "", static_cast<int>(text.size()), text.data(),
               colour ? "\x1b[0m" : "");
  std::fflush(stderr);
}

}  // namespace polvane
