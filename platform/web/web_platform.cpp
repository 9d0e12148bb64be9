#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/shared/call_costs.h"
#include "platform/shared/key_text.h"
#include "platform/shared/pass_rate.h"
#include "platform/shared/speaker.h"
#include "platform/shared/typist.h"
#include "platform/text/screen_text.h"
#include "platform/web/program_way.h"

// The page's side of the sound, the terminal, the screen reader's text and
// what the keys are for is in page.js, on the page's thread: these calls go
// there. Those with a text wait until the page has it; the others do not.
// EM_ASM names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace {

void page_play_note(double freq_hz, double tone_s, double rest_s) {
  MAIN_THREAD_ASYNC_EM_ASM({ polvane.playNote($0, $1, $2, $3, $4); }, freq_hz, tone_s, rest_s,
                           polvane::kSpeakerAmplitude, polvane::kSpeakerRampSeconds);
}

void page_stop_sound() {
  MAIN_THREAD_ASYNC_EM_ASM({ polvane.stopSound($0); }, polvane::kSpeakerRampSeconds);
}

// The passes a second, 0 for none: the page shows them, and wakes for nothing else while they are steady.
void page_pass_rate(double passes_a_second) {
  MAIN_THREAD_ASYNC_EM_ASM({ polvane.passRate($0); }, passes_a_second);
}

// The page asks for an animation frame only while a picture waits for one.
void page_picture_waits() {
  MAIN_THREAD_ASYNC_EM_ASM({ polvane.pictureWaits(); });
}

void page_expect_input(polvane::InputPurpose purpose) {
  const int typed_line = purpose == polvane::InputPurpose::typed_line ? 1 : 0;
  MAIN_THREAD_ASYNC_EM_ASM({ polvane.expectInput($0 ? "typed_line" : "any_key"); }, typed_line);
}

void page_terminal_line(std::string_view text) {
  MAIN_THREAD_EM_ASM({ polvane.terminalLine(UTF8ToString($0, $1)); }, text.data(), static_cast<int>(text.size()));
}

// The picture the program waits at goes on the canvas at once, not at the next animation frame.
void page_show_frame_now() {
  MAIN_THREAD_ASYNC_EM_ASM({ Module._polvane_show_frame(); });
}

void page_screen_text(std::string_view text) {
  MAIN_THREAD_EM_ASM({ polvane.screenText(UTF8ToString($0, $1)); }, text.data(), static_cast<int>(text.size()));
}

}  // namespace

namespace polvane {
namespace {

constexpr std::int64_t kMirrorEveryUs = 1'000'000;  // during the passes, a screen reader hears at most this often

}  // namespace

WebPlatform::WebPlatform(PageLink& link, WebRunOptions options)
    : link_(link),
      start_local_us_(static_cast<std::int64_t>(options.local_time_ms * 1000.0)),
      start_ms_(emscripten_get_now()),
      typed_keys_(std::move(options.typed_keys)),
      buffer_has_room_(std::move(options.buffer_has_room)) {
  // A run typed from a link starts when the recorder's does, so that it draws the same polylines.
  if (!typed_keys_.empty()) {
    start_local_us_ = kTypedRunStartUs;
    clock_held_ = true;
  }
  if (options.start_us) start_local_us_ = *options.start_us;
  add_key_text(typist_, typed_keys_);
}

std::int64_t WebPlatform::run_clock_us() const {
  return clock_held_ ? clock_us_ : clock_us_ + elapsed_us() - let_go_at_us_;
}

bool WebPlatform::sleep_until_run_clock(std::int64_t run_us) {
  if (!clock_held_) return sleep_for_news(let_go_at_us_ + run_us - clock_us_, WakeOn::key_event);
  const std::int64_t from_us = elapsed_us();
  const bool key = sleep_for_news(from_us + run_us - clock_us_, WakeOn::key_event);
  clock_us_ = std::max(clock_us_, std::min(run_us, clock_us_ + elapsed_us() - from_us));
  return key;
}

void WebPlatform::note_seed(double) {
  {
    const std::lock_guard<std::mutex> hold(link_.lock);
    record_seed(link_.record, start_local_us_ + run_clock_us());
  }
  if (!clock_held_) return;
  clock_held_ = false;
  let_go_at_us_ = elapsed_us();
}

std::int64_t WebPlatform::elapsed_us() const {
  return static_cast<std::int64_t>((emscripten_get_now() - start_ms_) * 1000.0);
}

// Typed from the title's wait on, as by the recorder's typist.
void WebPlatform::type_keys(TypingMoment moment) {
  if (!typing_) {
    if (moment != TypingMoment::blocked) return;
    typing_ = true;
  }
  polvane::type_keys(
      typist_, moment, run_clock_us(), [this] { return key_events_wait(link_.keys); },
      [this] { return !buffer_has_room_ || buffer_has_room_(); }, [this](const KeyEvent& key) { deliver(link_, key); });
}

void WebPlatform::show_surface(Showing showing) {
  if (surface_ != nullptr && surface_->generation != shown_generation_) {
    // A settled polyline is erased and drawn again to the same pixels, pass after pass: the page is handed
    // only a picture that differs. The program alone writes the link's picture, so it reads it unlocked.
    if (!handed_over_ || surface_->pixels != link_.frame.pixels) {
      {
        const std::lock_guard<std::mutex> hold(link_.lock);
        link_.frame.pixels = surface_->pixels;
        ++link_.frame_number;
      }
      handed_over_ = true;
      if (showing == Showing::passes) page_picture_waits();
    }
    shown_generation_ = surface_->generation;
    shown_at_us_ = elapsed_us();
    if (showing == Showing::passes && shown_at_us_ - mirrored_at_us_ >= kMirrorEveryUs) mirror_text();
  }
  // The picture the program waits at goes on the canvas at once, not at the next animation frame, and
  // before its text is read out, which waits for the page.
  if (showing == Showing::waiting) {
    page_show_frame_now();
    mirror_text();
  }
}

void WebPlatform::show_surface_if_due(std::int64_t now_us) {
  if (surface_ != nullptr && surface_->generation != shown_generation_ && now_us - shown_at_us_ >= kFrameUs)
    show_surface(Showing::passes);
}

// The screen's rows as the console printed them, for a screen reader: a
// polyline across the header does not garble it. Told to the page only when
// they changed.
void WebPlatform::mirror_text() {
  if (surface_ == nullptr || surface_->generation == mirrored_generation_) return;
  mirrored_generation_ = surface_->generation;
  mirrored_at_us_ = elapsed_us();
  std::string text = printed_text(*surface_);
  if (text == mirrored_text_) return;
  mirrored_text_ = std::move(text);
  page_screen_text(mirrored_text_);
}

bool WebPlatform::sleep_for_news(std::int64_t deadline_us, WakeOn until) {
  const auto news = [&] {
    return key_events_wait(link_.keys) || (until == WakeOn::page_shown && !link_.page_hidden.load());
  };
  // A sleep's own clock is not ours: it may end a little before our deadline.
  while (!news()) {
    if (deadline_us == kNoDeadline) {
      sleep_until_news(link_, news, std::nullopt);
      continue;
    }
    const std::int64_t left_us = deadline_us - elapsed_us();
    if (left_us <= 0) break;
    sleep_until_news(link_, news, static_cast<double>(left_us) / 1000.0);
  }
  return key_events_wait(link_.keys);
}

bool WebPlatform::open_screen(const Surface& surface, std::string&) {
  surface_ = &surface;
  shown_generation_ = surface.generation - 1;  // the first picture is always shown
  handed_over_ = false;
  return true;
}

void WebPlatform::close_screen() {
  show_surface(Showing::waiting);
  surface_ = nullptr;
}

std::int64_t WebPlatform::now_us() {
  if (clock_held_) clock_us_ += kClockReadCostUs;
  type_keys(TypingMoment::clock);
  return start_local_us_ + run_clock_us();
}

bool WebPlatform::next_key_event(KeyEvent& event) {
  if (clock_held_) clock_us_ += kEventCheckCostUs;
  type_keys(TypingMoment::clock);
  if (!pop_key_event(link_.keys, event)) return false;
  const std::lock_guard<std::mutex> hold(link_.lock);
  record_key(link_.record, event, link_.passes.load(std::memory_order_relaxed));
  return true;
}

void WebPlatform::picture_is_whole() {
  show_surface_if_due(elapsed_us());
  give_the_page_its_turn();
}

void WebPlatform::note_empty_poll() {
  const std::uint64_t passes = link_.passes.fetch_add(1, std::memory_order_relaxed) + 1;
  if (clock_held_) clock_us_ += kPollCostUs;
  type_keys(TypingMoment::empty_poll);
  if (link_.page_hidden.load(std::memory_order_relaxed)) wait_while_hidden();
  const int pace = link_.pace.load(std::memory_order_relaxed);
  if (pace != pass_clock_.pace) pass_rate_ = PassRate{};  // a new pace's rate, told afresh
  pass_clock_.pace = pace;
  const std::int64_t now_us = elapsed_us();
  if (const std::optional<double> rate = rate_to_tell(pass_rate_, passes, now_us)) page_pass_rate(*rate);
  show_surface_if_due(now_us);
  if (pass_clock_.pace > 0) wait_for_next_pass();
  give_the_page_its_turn();
}

// Sleeps until the next pass is due; a key ends it early.
void WebPlatform::wait_for_next_pass() {
  sleep_for_news(next_pass_due_us(pass_clock_, elapsed_us()), WakeOn::key_event);
}

// Nobody sees a hidden page: the passes wait until it is shown, or a key comes.
void WebPlatform::wait_while_hidden() {
  show_surface(Showing::waiting);
  sleep_for_news(kNoDeadline, WakeOn::page_shown);
}

void WebPlatform::wait_for_key_event(std::int64_t deadline_us) {
  const bool until_a_key = deadline_us == kNoDeadline;
  {
    const std::lock_guard<std::mutex> hold(link_.lock);
    record_wait(link_.record, start_local_us_ + run_clock_us(), deadline_us);
  }
  if (!key_events_wait(link_.keys)) type_keys(until_a_key ? TypingMoment::blocked : TypingMoment::clock);
  show_surface(Showing::waiting);
  if (until_a_key && passes_stopped(pass_rate_)) page_pass_rate(0.0);
  link_.waiting.store(until_a_key);
  if (until_a_key) {
    // Keys that wait for the clock: the run sleeps until then, and they are typed on.
    while (!key_events_wait(link_.keys)) {
      const std::optional<std::int64_t> due_us = typist_due_us(typist_);
      if (!due_us) break;
      if (!sleep_until_run_clock(*due_us)) type_keys(TypingMoment::blocked);
    }
    sleep_for_news(kNoDeadline, WakeOn::key_event);
  } else {
    sleep_until_run_clock(deadline_us - start_local_us_);
  }
  link_.waiting.store(false);
}

void WebPlatform::expect_input(InputPurpose purpose) { page_expect_input(purpose); }

void WebPlatform::play_note(double freq_hz, double tone_us, double rest_us) {
  page_play_note(freq_hz, tone_us / 1e6, rest_us / 1e6);
}

void WebPlatform::stop_sound() { page_stop_sound(); }

void WebPlatform::write_terminal_line(std::string_view text) { page_terminal_line(text); }

}  // namespace polvane
