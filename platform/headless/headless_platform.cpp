/*
 * Stands in for the host in memory. Clock reads and key checks charge the clock, hand control to
 * the driver through tell, and only then read the clock or the queue, so a key the driver injects
 * there counts in the same call. Notes, terminal lines and the like go to a listener if one is
 * set; notes and lines are otherwise kept in memory.
 */
#include "platform/headless/headless_platform.h"

#include <stdexcept>

namespace polvane {

HeadlessPlatform::HeadlessPlatform(std::int64_t start_us) : clock_us_(start_us) {}

void HeadlessPlatform::type_text(std::string_view text) {
  // The cast keeps bytes above 127 in range: a signed char of -23 goes in as 233.
  for (const char character : text) inject({KeyEventKind::keystroke, static_cast<std::uint8_t>(character), 0});
}

void HeadlessPlatform::advance_to(std::int64_t us) {
  if (us > clock_us_) clock_us_ = us;
}

void HeadlessPlatform::spend(std::int64_t us) {
  clock_us_ += us;
  tell(HeadlessMoment::clock);
}

// The driver may call back into the machine (to read the clock, say); those
// calls must not tell it again.
void HeadlessPlatform::tell(HeadlessMoment moment) {
  if (!driver || telling_) return;
  telling_ = true;
  try {
    driver(moment);
  } catch (...) {
    // Without this reset one exception from the driver would silence tell for good.
    telling_ = false;
    throw;
  }
  telling_ = false;
}

bool HeadlessPlatform::open_screen(const Surface& surface, std::string& failure_reason) {
  if (!refuse_screen_reason_.empty()) {
    failure_reason = refuse_screen_reason_;
    return false;
  }
  surface_ = &surface;
  screen_open_ = true;
  return true;
}

void HeadlessPlatform::close_screen() {
  if (!screen_open_) return;
  // Cleared before the callback, so a close_screen called from there returns at once.
  screen_open_ = false;
  if (on_screen_closed) on_screen_closed(*surface_);
}

std::int64_t HeadlessPlatform::now_us() {
  spend(kClockReadCostUs);
  return clock_us_;
}

bool HeadlessPlatform::next_key_event(KeyEvent& event) {
  spend(kEventCheckCostUs);
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

void HeadlessPlatform::note_empty_poll() {
  ++empty_polls_;
  // Charged here and not through spend, so the driver is told one moment, not a clock moment as
  // well.
  clock_us_ += kPollCostUs;
  tell(HeadlessMoment::empty_poll);
}

// With a deadline it returns whether or not a key came. A deadline already past leaves the clock
// alone but still tells the driver.
void HeadlessPlatform::wait_for_key_event(std::int64_t deadline_us) {
  if (!events_.empty()) return;
  if (deadline_us != kNoDeadline) {
    // Time passes at once; a driver watching the clock may type meanwhile.
    advance_to(deadline_us);
    tell(HeadlessMoment::clock);
    return;
  }
  ++blocks_;
  tell(HeadlessMoment::blocked);
  // Reached with no driver set, when the driver injected nothing, or when the wait comes from
  // inside a driver call, where tell does nothing.
  if (events_.empty()) throw std::logic_error("the headless machine waits for a key that nobody will type");
}

void HeadlessPlatform::play_note(double freq_hz, double tone_us, double rest_us) {
  // A note charges no time, so two in a row can carry the same start.
  const RecordedNote note{clock_us_, freq_hz, tone_us, rest_us};
  sound_stopped_ = false;
  // A listener takes them as they come: a long run keeps none.
  if (on_note) {
    on_note(note);
  } else {
    notes_.push_back(note);
  }
}

void HeadlessPlatform::stop_sound() {
  sound_stopped_ = true;
  if (on_sound_stopped) on_sound_stopped();
}

void HeadlessPlatform::write_terminal_line(std::string_view text) {
  if (on_terminal_line) {
    on_terminal_line(text);
  } else {
    terminal_lines_.emplace_back(text);
  }
}

}  // namespace polvane
