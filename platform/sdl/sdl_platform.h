// The desktop machine: an SDL2 window that shows the surface, the host's
// keyboard as a PC's, its audio device as the speaker, and the terminal the
// program was started from as its terminal.
//
// The program runs on a thread of its own, as it did on its PC: nothing it
// waits for is ours. The main thread keeps the window: it takes the host's
// events and presents pictures, so presenting never slows the passes. A
// third thread takes the terminal's signals. They meet in a small shared
// record, under one lock, the key events in a queue of their own in it.
//
// The window shows whole pictures only: the program hands one over at the
// moments the interface names as whole (the end of a pass, a wait, the pause
// after drawing), never in the middle of a pass. It hands one over at most
// once a display frame, and only when its pixels differ from the last it
// handed over. While nothing changes, every thread sleeps.
//
// Opening the audio device takes a while: a note played while the device is
// closed waits until the picture drawn before it is on the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/host_signals.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_window.h"
#include "platform/shared/key_with_text.h"
#include "platform/shared/pace.h"

namespace polvane {

struct SdlShared;  // what the threads share
enum class ScreenRequest { none, open, close };

class SdlPlatform final : public Platform {
 public:
  // `title` names the window and starts the window's own messages; `pace`
  // holds the run to at most so many passes a second, 0 to none.
  SdlPlatform(std::string title, WindowOptions options, int pace);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Runs `program` on its own thread with this platform, keeps the window on
  // the calling thread (the main one) until the program returns, and returns
  // its status. Call once.
  int run(const std::function<int(Platform&)>& program);
  // What the program wrote to the terminal, once run has returned.
  const std::vector<std::string>& terminal_lines() const { return terminal_lines_; }

  // The Platform calls, made by the program's thread.
  bool open_screen(const Surface& surface, std::string& failure_reason) override;
  void close_screen() override;
  std::int64_t now_us() override;
  bool next_key_event(KeyEvent& event) override;
  void picture_is_whole() override { show_whole_picture(); }
  void note_empty_poll() override;
  void wait_for_key_event(std::int64_t deadline_us) override;
  // A desktop has its keyboard: nothing to offer.
  void expect_input(InputPurpose) override {}
  void note_seed(double) override {}
  void play_note(double freq_hz, double tone_us, double rest_us) override;
  void stop_sound() override;
  void write_terminal_line(std::string_view text) override;

 private:
  // The program's thread.
  void show_whole_picture();
  void offer_frame();
  bool surface_changed() const;
  bool picture_on_screen() const;
  void start_held_note_once_shown();
  void close_audio_once_quiet(std::int64_t now);
  // Sleeps until a key event waits, `wake_us` comes, or what `until` names;
  // returns whether a key event waits.
  enum class WakeOn { frame_wanted, window_shown };
  bool sleep_for_news(std::int64_t wake_us, WakeOn until);
  void wait_for_next_pass();
  void request_screen_change(ScreenRequest request);
  // The main thread.
  void keep_window();
  void serve_screen_request(ScreenRequest request);
  void close_window();
  void present_frame_if_ready(std::int64_t& frame_due);
  void take_host_event(const SDL_Event& event);
  void take_window_key(WindowKey key);
  void set_window_hidden(bool hidden);
  // Any thread.
  std::int64_t steady_us() const;
  void deliver(const KeyEvent& event);
  void deliver(const std::vector<KeyEvent>& events);
  void wake_main_thread();

  std::string title_;
  WindowOptions options_;
  PassClock pass_clock_;                     // on the steady clock
  std::vector<std::string> terminal_lines_;  // the program's thread's, for a report box once it ended
  std::unique_ptr<SdlShared> shared_;
  HostSignals signals_;
  std::int64_t start_local_us_ = 0;
  std::int64_t start_steady_us_ = 0;
  // The program's thread only.
  const Surface* surface_ = nullptr;
  std::uint64_t offered_generation_ = 0;
  std::unique_ptr<Surface> offered_ = std::make_unique<Surface>();  // the pixels last handed over
  std::uint64_t pictures_offered_ = 0;
  struct HeldNote {
    bool held = false;
    double freq_hz = 0.0;
    double tone_us = 0.0;
    double rest_us = 0.0;
    std::int64_t latest_us = 0;  // it sounds from then on, shown or not
  } held_note_;
  SdlAudio audio_;
  std::int64_t audio_quiet_us_ = 0;  // the open device may close from then on
  // The main thread only.
  SdlWindow window_;
  KeyWithText typing_;  // a key-down held back until its text comes
};

}  // namespace polvane
