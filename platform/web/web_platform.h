// The browser machine: a <canvas> that shows the surface, the page's
// keyboard events as a PC's keyboard, a Web Audio square wave as the
// speaker, and a terminal under the canvas as the terminal it writes to.
//
// The program runs on a thread of its own, a Web Worker over the page's
// shared memory, as it did on its PC: where it waits, it blocks, and nothing
// has to stop and resume it. Where a browser gives the page no shared memory
// it runs on the page's thread instead, and gives the page its turn at least
// once a frame (program_way.h). The page keeps the canvas, which takes a
// whole picture at the next animation frame where it differs from the last,
// the keys, the sound and the terminal; it is never kept from a frame for
// longer than one. The two meet in the page's link (page_link.h). While the
// page is hidden the passes wait, as a minimised window's do.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/shared/pace.h"
#include "platform/shared/pass_rate.h"
#include "platform/shared/typist.h"
#include "platform/web/page_link.h"

namespace polvane {

// How the page starts a run.
struct WebRunOptions {
  // The page's local time of day when the run began, in milliseconds since midnight.
  double local_time_ms = 0.0;
  // A link's time of day to start at instead, in microseconds; for typed keys noon unless given.
  std::optional<std::int64_t> start_us;
  // Typed from the title's wait on, each key as soon as the keyboard buffer
  // has room, as the recorder's typist does; checked by the page before.
  std::string typed_keys;
  // Whether the keyboard buffer can take one more keystroke; the typist asks.
  std::function<bool()> buffer_has_room;
};

// Made, used and ended by the program, on its thread.
class WebPlatform final : public Platform {
 public:
  WebPlatform(PageLink& link, WebRunOptions options);
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  bool open_screen(const Surface& surface, std::string& failure_reason) override;
  void close_screen() override;
  std::int64_t now_us() override;
  bool next_key_event(KeyEvent& event) override;
  void picture_is_whole() override;
  void note_empty_poll() override;
  void wait_for_key_event(std::int64_t deadline_us) override;
  void expect_input(InputPurpose purpose) override;
  void note_seed(double) override;
  void play_note(double freq_hz, double tone_us, double rest_us) override;
  void stop_sound() override;
  void write_terminal_line(std::string_view text) override;

 private:
  enum class Showing { waiting, passes };

  std::int64_t elapsed_us() const;
  // The run's clock, from its start: for typed keys it keeps its own time
  // until the polylines are seeded, the recorder's (each call's cost, and the
  // deadlines waited for), so that a link draws the recorder's polylines
  // however busy the machine; then it runs with the page's.
  std::int64_t run_clock_us() const;
  // Sleeps until the run's clock reaches `run_us`, or a key event comes; returns whether one waits.
  bool sleep_until_run_clock(std::int64_t run_us);
  // What ends a sleep before its deadline: a key event always, and the page shown again if asked.
  enum class WakeOn { key_event, page_shown };
  // Sleeps until `deadline_us` (elapsed; kNoDeadline: none) or news; returns whether a key event waits.
  bool sleep_for_news(std::int64_t deadline_us, WakeOn until);
  void wait_for_next_pass();
  void wait_while_hidden();
  // Hands the surface to the page if its pixels changed: during the passes at most once a display frame,
  // for a wait at once, its text told then too.
  void show_surface(Showing showing);
  void show_surface_if_due(std::int64_t now_us);
  void mirror_text();
  void type_keys(TypingMoment moment);

  PageLink& link_;
  const Surface* surface_ = nullptr;
  std::uint64_t shown_generation_ = 0;
  bool handed_over_ = false;  // this run has handed the page a picture
  std::int64_t shown_at_us_ = 0;
  std::uint64_t mirrored_generation_ = 0;
  std::string mirrored_text_;
  std::int64_t mirrored_at_us_ = 0;
  std::int64_t start_local_us_ = 0;
  double start_ms_ = 0.0;
  PassClock pass_clock_;  // on elapsed_us()
  PassRate pass_rate_;    // on elapsed_us()
  std::string typed_keys_;
  Typist typist_;        // over typed_keys_
  bool typing_ = false;  // from the first wait for a key on
  bool clock_held_ = false;
  std::int64_t clock_us_ = 0;      // the run's clock while held, and where it was let go
  std::int64_t let_go_at_us_ = 0;  // elapsed_us() then
  std::function<bool()> buffer_has_room_;
};

}  // namespace polvane
