// The desktop machine: an SDL2 window that shows the surface, the host's
// keyboard as a PC's, its audio device as the speaker, and the terminal the
// program was started from as the text console.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace polvane {

struct SdlWindow;  // the window, its renderer and texture; SDL types stay in the .cpp

class SdlPlatform final : public Platform {
 public:
  explicit SdlPlatform(std::string title);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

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
  void take_events();
  void present_if_due(std::int64_t now);

  std::string title_;
  std::unique_ptr<SdlWindow> window_;
  const Surface* surface_ = nullptr;
  std::deque<KeyEvent> events_;
  std::int64_t start_local_us_ = 0;
  std::chrono::steady_clock::time_point start_{};
  std::int64_t last_events_us_ = 0;
  int calls_since_clock_ = 0;
  std::int64_t last_present_us_ = 0;
  std::int64_t frame_us_ = 16'667;
  bool modifiers_block_text_ = false;
};

}  // namespace polvane
