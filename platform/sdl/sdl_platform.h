// The desktop machine: an SDL2 window that shows the surface, the host's
// keyboard as a PC's, its audio device as the speaker, and the terminal the
// program was started from as the text console.
//
// The program runs on a thread of its own, as it did on its PC: nothing it
// waits for is ours. The main thread keeps the window: it takes the host's
// events and presents the surface at the display's pace, so presenting never
// slows the passes. The two meet in a small shared record, under one lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace polvane {

// How the window starts; the person can change both while it runs.
struct WindowOptions {
  bool fullscreen = false;
  int scale = 0;  // times the 640 x 480 screen, 1..8; 0: twice where the desktop has room, else once
};

struct SdlShared;  // what the two threads share
struct SdlWindow;  // the window, renderer, texture and audio; SDL types stay in the .cpp

class SdlPlatform final : public Platform {
 public:
  SdlPlatform(std::string title, WindowOptions options);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Runs `program` on its own thread with this platform, keeps the window on
  // the calling thread (the main one) until the program returns, and returns
  // its status. Call once.
  int run(const std::function<int(Platform&)>& program);

  // The Platform calls, made by the program's thread.
  bool open_screen(const Surface& surface, std::string& failure_reason) override;
  void close_screen() override;
  std::int64_t now_us() override;
  bool next_key_event(KeyEvent& event) override;
  void note_empty_poll() override;
  void wait_for_key_event(std::int64_t deadline_us) override;
  void play_note(double freq_hz, double tone_us, double rest_us) override;
  void stop_sound() override;
  void write_console_line(std::string_view text) override;

 private:
  // The program's thread: hands the surface over when the main thread asks for a frame.
  void hand_over_frame_if_wanted();
  // The main thread's parts.
  void keep_window();
  void take_host_events();
  void serve_screen_request();
  void present_frame();

  std::string title_;
  WindowOptions options_;
  std::unique_ptr<SdlShared> shared_;
  std::unique_ptr<SdlWindow> window_;
  const Surface* surface_ = nullptr;  // the program's thread only
  std::int64_t start_local_us_ = 0;
  std::chrono::steady_clock::time_point start_{};
};

}  // namespace polvane
