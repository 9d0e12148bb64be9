// A PC in memory: the screen is a byte array, keys are put in by the caller,
// and the clock is virtual. It advances by a fixed cost for every call the
// program makes and jumps when the program waits, so the same input gives
// the same run, to the byte, on every host.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/shared/call_costs.h"
#include "platform/shared/key_text.h"

namespace polvane {

struct RecordedNote {
  std::int64_t start_us = 0;
  double freq_hz = 0.0;
  double tone_us = 0.0;
  double rest_us = 0.0;
};

// What the program is doing when the headless machine hands control to its driver.
enum class HeadlessMoment {
  blocked,     // waiting for a key with none pending
  empty_poll,  // looked for a keystroke and found none
  clock,       // the clock moved on
};

class HeadlessPlatform final : public Platform {
 public:
  // Each call charges the clock its cost (call_costs.h), standing for the work between calls.
  explicit HeadlessPlatform(std::int64_t start_us = kTypedRunStartUs);

  // Configuration and input, for the driver.
  void refuse_screen(std::string reason) { refuse_screen_reason_ = std::move(reason); }
  void inject(KeyEvent event) { events_.push_back(event); }
  void type_text(std::string_view text);  // keystrokes of plain bytes
  // Moves the clock to `us` if it lies ahead.
  void advance_to(std::int64_t us);
  // Called at each moment; it may inject keys, and must not return on
  // `blocked` without injecting one, or the machine stops with a logic error.
  std::function<void(HeadlessMoment)> driver;
  std::function<void(const Surface&)> on_screen_closed;
  std::function<void(const RecordedNote&)> on_note;
  std::function<void()> on_sound_stopped;
  std::function<void(std::string_view)> on_terminal_line;
  std::function<void()> on_picture_whole;
  std::function<void(double seed)> on_seed;

  // What happened, for tests: the notes and terminal lines only when no
  // listener above takes them.
  bool screen_open() const { return screen_open_; }
  std::int64_t clock_us() const { return clock_us_; }
  const std::vector<RecordedNote>& notes() const { return notes_; }
  const std::vector<std::string>& terminal_lines() const { return terminal_lines_; }
  std::uint64_t empty_polls() const { return empty_polls_; }
  std::uint64_t blocks() const { return blocks_; }
  bool sound_stopped() const { return sound_stopped_; }
  bool events_pending() const { return !events_.empty(); }
  InputPurpose input_purpose() const { return input_purpose_; }

  bool open_screen(const Surface& surface, std::string& failure_reason) override;
  void close_screen() override;
  std::int64_t now_us() override;
  bool next_key_event(KeyEvent& event) override;
  // Costs no time: the pause it comes from reads the clock already.
  void picture_is_whole() override {
    if (on_picture_whole) on_picture_whole();
  }
  void note_empty_poll() override;
  void wait_for_key_event(std::int64_t deadline_us) override;
  void expect_input(InputPurpose purpose) override { input_purpose_ = purpose; }
  void note_seed(double seed) override {
    if (on_seed) on_seed(seed);
  }
  void play_note(double freq_hz, double tone_us, double rest_us) override;
  void stop_sound() override;
  void write_terminal_line(std::string_view text) override;

 private:
  void spend(std::int64_t us);
  void tell(HeadlessMoment moment);

  std::int64_t clock_us_;
  std::string refuse_screen_reason_;
  const Surface* surface_ = nullptr;
  bool screen_open_ = false;
  std::deque<KeyEvent> events_;
  std::vector<RecordedNote> notes_;
  std::vector<std::string> terminal_lines_;
  std::uint64_t empty_polls_ = 0;
  std::uint64_t blocks_ = 0;
  bool sound_stopped_ = false;
  InputPurpose input_purpose_ = InputPurpose::any_key;
  bool telling_ = false;
};

}  // namespace polvane
