// The browser machine: a <canvas> that shows the surface, the page's
// keyboard events as a PC's keyboard, a Web Audio square wave as the
// speaker, and a terminal under the canvas as the terminal it writes to.
//
// A page has one thread. The program's waits (for a key, the pause, the
// tone) give control back to the browser through Asyncify, and so do its
// passes, about 60 times a second at a pass boundary: the page's key
// events arrive then, and every picture the canvas shows is a whole one.
// While the page is hidden the passes wait, as a minimised window's do.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/shared/pace.h"
#include "platform/platform.h"

namespace polvane {

// How the page starts a run.
struct WebRunOptions {
  int pace = 0;  // at most so many passes a second; 0: as fast as the browser allows
  // Typed from the title's wait on, each key as soon as the keyboard buffer
  // has room, as the recorder's typist does; checked by the page before.
  std::string typed_keys;
  // Whether the keyboard buffer can take one more keystroke; the typist asks.
  std::function<bool()> buffer_has_room;
};

class WebPlatform final : public Platform {
 public:
  explicit WebPlatform(WebRunOptions options);
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  bool open_screen(const Surface& surface, std::string& failure_reason) override;
  void close_screen() override;
  std::int64_t now_us() override;
  bool next_key_event(KeyEvent& event) override;
  void picture_is_whole() override { yield_if_due(); }
  void note_empty_poll() override;
  void wait_for_key_event(std::int64_t deadline_us) override;
  void expect_input(InputPurpose purpose) override;
  void note_seed(double) override {}
  void play_note(double freq_hz, double tone_us, double rest_us) override;
  void stop_sound() override;
  void write_terminal_line(std::string_view text) override;

  // From the page's event handlers, which run while the program has given
  // control back to the browser.
  void deliver(const KeyEvent& event);

  // Empty polls so far: one a pass, as the headless machine counts them.
  std::uint64_t empty_polls() const { return empty_polls_; }
  // At most so many passes a second; 0: as fast as the browser allows.
  void set_pace(int passes_a_second) { pass_clock_.pace = passes_a_second; }
  // The page was hidden or shown: while hidden the passes wait.
  void set_page_hidden(bool hidden) { page_hidden_ = hidden; }
  // Whether a break was asked for during the run: a status of 0 then means the break ended it.
  bool break_requested() const { return break_requested_; }

 private:
  enum class Moment { clock, empty_poll, blocked };
  enum class Showing { waiting, passes };

  void queue(const KeyEvent& event);
  std::int64_t elapsed_us() const;
  // Shows the surface if it changed and gives the browser its turn.
  void yield_to_browser(double sleep_ms);
  // The same, once a browser frame has passed since its last turn.
  void yield_if_due();
  void wait_for_next_pass();
  void wait_while_hidden();
  void show_surface(Showing showing);
  void mirror_text();
  void type_keys(Moment moment);

  const Surface* surface_ = nullptr;
  std::uint64_t shown_generation_ = 0;
  std::uint64_t mirrored_generation_ = 0;
  std::string mirrored_text_;
  std::int64_t mirrored_at_us_ = 0;
  std::deque<KeyEvent> events_;
  std::vector<std::uint32_t> rgba_;  // the surface in the canvas's colours
  std::array<std::uint32_t, 16> canvas_colours_{};
  std::int64_t start_local_us_ = 0;
  double start_ms_ = 0.0;
  std::int64_t last_yield_us_ = 0;
  std::uint64_t empty_polls_ = 0;
  bool break_requested_ = false;
  bool page_hidden_ = false;
  PassClock pass_clock_;  // on elapsed_us()
  std::string typed_keys_;
  std::size_t typed_up_to_ = 0;
  bool typing_ = false;  // from the first wait for a key on
  std::function<bool()> buffer_has_room_;
};

}  // namespace polvane
