#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/shared/host_keys.h"
#include "platform/shared/key_text.h"
#include "platform/shared/palette.h"
#include "platform/shared/speaker.h"
#include "platform/text/screen_text.h"

// The page's side: the canvas, the audio graph, the terminal and the waits
// are in page.js; these calls reach them.
// clang-format off
EM_JS(double, js_local_time_of_day_ms, (), {
  var now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});
EM_JS(void, js_present, (const unsigned char* rgba, int width, int height), {
  polvane.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
});
EM_JS(void, js_wait, (double timeout_ms), {
  Asyncify.handleSleep(function(wake_up) { polvane.wait(timeout_ms, wake_up); });
});
EM_JS(void, js_play_note, (double freq_hz, double tone_s, double rest_s, double amplitude, double ramp_s), {
  polvane.playNote(freq_hz, tone_s, rest_s, amplitude, ramp_s);
});
EM_JS(void, js_stop_sound, (double ramp_s), { polvane.stopSound(ramp_s); });
EM_JS(void, js_terminal_line, (const char* text, int length), {
  polvane.terminalLine(UTF8ToString(text, length));
});
EM_JS(void, js_toggle_fullscreen, (), { polvane.toggleFullscreen(); });
EM_JS(void, js_wake, (), { polvane.wake(); });
EM_JS(void, js_expect_input, (int typed_line), { polvane.expectInput(typed_line ? "typed_line" : "any_key"); });
EM_JS(void, js_screen_text, (const char* text, int length), { polvane.screenText(UTF8ToString(text, length)); });
EM_JS(int, js_page_hidden, (), { return document.hidden ? 1 : 0; });
// clang-format on

namespace polvane {
namespace {

constexpr std::int64_t kYieldEveryUs = 16'667;      // the browser's turn at about 60 times a second
constexpr std::int64_t kMirrorEveryUs = 1'000'000;  // during the passes, a screen reader hears at most this often
constexpr double kNoTimeout = -1.0;

WebPlatform* the_platform = nullptr;  // the page has one program

bool left_alt_held = false;
bool right_alt_held = false;

int code_points(const char* utf8) {
  int count = 0;
  for (const char* p = utf8; *p != 0; ++p) count += (static_cast<unsigned char>(*p) & 0xC0u) != 0x80u ? 1 : 0;
  return count;
}

HostModifiers modifiers_of(const EmscriptenKeyboardEvent& e, bool types_one_character) {
  HostModifiers held;
  held.shift = e.shiftKey != 0;
  held.ctrl = e.ctrlKey != 0;
  held.left_alt = left_alt_held || (e.altKey != 0 && !right_alt_held);
  held.right_alt = right_alt_held;
  // The keypad's digits come as digits only while Num Lock is on.
  const std::string_view code = e.code;
  held.num_lock = code.starts_with("Numpad") && types_one_character;
  return held;
}

void track_alt(const EmscriptenKeyboardEvent& e, bool down) {
  const std::string_view code = e.code;
  if (code == "AltLeft") left_alt_held = down;
  if (code == "AltRight") right_alt_held = down;
}

EM_BOOL on_key_up(int, const EmscriptenKeyboardEvent* e, void*) {
  track_alt(*e, false);
  return EM_FALSE;
}

// The keys people drive the browser with: reload, the address bar, find, zoom,
// fullscreen, the developer tools, and F6, which leaves the page's content.
bool browser_keeps(HostKey key, const HostModifiers& held) {
  switch (key) {
    case HostKey::f5:
    case HostKey::f6:
    case HostKey::f11:
    case HostKey::f12: return true;
    case HostKey::letter_r:
    case HostKey::letter_l:
    case HostKey::letter_f:
    case HostKey::equals:
    case HostKey::minus:
    case HostKey::digit_0: return held.ctrl && !held.left_alt;
    case HostKey::letter_i:
    case HostKey::letter_j:
    case HostKey::letter_c: return held.ctrl && held.shift;
    case HostKey::letter_d: return held.left_alt && !held.ctrl;
    default: return false;
  }
}

// Runs in the page's key handler. Returns whether the browser must leave the key alone.
EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void*) {
  track_alt(*e, true);
  if (the_platform == nullptr) return EM_FALSE;
  const HostKey key = host_key_of_code(e->code);
  const bool types_one_character = code_points(e->key) == 1;
  const HostModifiers held = modifiers_of(*e, types_one_character);
  if (browser_keeps(key, held)) return EM_FALSE;
  switch (window_key(key, held)) {
    case WindowKey::toggle_fullscreen:
      if (e->repeat == 0) js_toggle_fullscreen();
      return EM_TRUE;
    case WindowKey::save_screenshot: return EM_FALSE;  // the browser's own
    case WindowKey::none: break;
  }
  const KeyEvent event = translate_key_down(key, held);
  if (event.kind == KeyEventKind::key_down_only && takes_text_input(held) && types_one_character) {
    const std::vector<KeyEvent> typed = translate_text(e->key);
    if (!typed.empty()) {
      for (const KeyEvent& character : typed) the_platform->deliver(character);
      return EM_TRUE;
    }
  }
  the_platform->deliver(event);
  return key == HostKey::other ? EM_FALSE : EM_TRUE;
}

}  // namespace

WebPlatform::WebPlatform(WebRunOptions options)
    : start_local_us_(static_cast<std::int64_t>(js_local_time_of_day_ms() * 1000.0)),
      start_ms_(emscripten_get_now()),
      typed_keys_(std::move(options.typed_keys)),
      buffer_has_room_(std::move(options.buffer_has_room)) {
  the_platform = this;
  pass_clock_.pace = options.pace;
  page_hidden_ = js_page_hidden() != 0;
  // A run typed from a link starts when the recorder's does, so that it draws the same polylines.
  if (!typed_keys_.empty()) start_local_us_ = kTypedRunStartUs;
  rgba_.resize(static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight);
  // A canvas pixel is red, green, blue, alpha in memory: one little-endian word.
  canvas_colours_ = packed_palette({.red = 0, .green = 8, .blue = 16});
  emscripten_set_keydown_callback("#screen", nullptr, EM_TRUE, &on_key_down);
  emscripten_set_keyup_callback("#screen", nullptr, EM_TRUE, &on_key_up);
}

// The canvas keeps its listeners; with no platform they leave every key to the browser.
WebPlatform::~WebPlatform() { the_platform = nullptr; }

std::int64_t WebPlatform::elapsed_us() const {
  return static_cast<std::int64_t>((emscripten_get_now() - start_ms_) * 1000.0);
}

void WebPlatform::queue(const KeyEvent& event) {
  if (event.kind == KeyEventKind::break_request) break_requested_ = true;
  events_.push_back(event);
}

void WebPlatform::deliver(const KeyEvent& event) {
  queue(event);
  js_wake();
}

// One key a moment while none waits, as the recorder's typist: the program
// takes each before the next comes. Blocked, the program gets the next key
// even into a full buffer, since nothing else would come.
void WebPlatform::type_keys(Moment moment) {
  if (!typing_) {
    if (moment != Moment::blocked) return;
    typing_ = true;  // from the title's wait on
  }
  while (typed_up_to_ < typed_keys_.size() && events_.empty()) {
    std::size_t at = typed_up_to_;
    std::string error;
    const std::optional<KeyEvent> key = read_key_at(typed_keys_, at, error);
    if (!key) {  // the page checked the text; stop rather than guess
      typed_up_to_ = typed_keys_.size();
      return;
    }
    const bool fits = key->kind != KeyEventKind::keystroke || !buffer_has_room_ || buffer_has_room_();
    if (!fits && moment != Moment::blocked) return;
    queue(*key);
    typed_up_to_ = at;
    if (!fits) return;
  }
}

void WebPlatform::show_surface(Showing showing) {
  if (surface_ == nullptr || surface_->generation == shown_generation_) return;
  std::uint32_t* out = rgba_.data();
  for (const std::uint8_t index : surface_->pixels) *out++ = canvas_colours_[index & 0x0Fu];
  js_present(reinterpret_cast<const unsigned char*>(rgba_.data()), kSurfaceWidth, kSurfaceHeight);
  shown_generation_ = surface_->generation;
  if (showing == Showing::waiting || elapsed_us() - mirrored_at_us_ >= kMirrorEveryUs) mirror_text();
}

// The screen's rows as text, for a screen reader: told to the page only when they changed.
void WebPlatform::mirror_text() {
  if (surface_ == nullptr || surface_->generation == mirrored_generation_) return;
  mirrored_generation_ = surface_->generation;
  mirrored_at_us_ = elapsed_us();
  std::string text = screen_text(*surface_);
  if (text == mirrored_text_) return;
  mirrored_text_ = std::move(text);
  js_screen_text(mirrored_text_.data(), static_cast<int>(mirrored_text_.size()));
}

void WebPlatform::yield_to_browser(double sleep_ms) {
  show_surface(Showing::passes);
  js_wait(sleep_ms);
  last_yield_us_ = elapsed_us();
}

void WebPlatform::yield_if_due() {
  if (elapsed_us() - last_yield_us_ >= kYieldEveryUs) yield_to_browser(0);
}

bool WebPlatform::open_screen(const Surface& surface, std::string&) {
  surface_ = &surface;
  shown_generation_ = surface.generation - 1;  // the first picture is always shown
  return true;
}

void WebPlatform::close_screen() {
  show_surface(Showing::waiting);
  mirror_text();
  surface_ = nullptr;
}

std::int64_t WebPlatform::now_us() {
  type_keys(Moment::clock);
  return start_local_us_ + elapsed_us();
}

bool WebPlatform::next_key_event(KeyEvent& event) {
  type_keys(Moment::clock);
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

void WebPlatform::note_empty_poll() {
  ++empty_polls_;
  type_keys(Moment::empty_poll);
  if (page_hidden_) wait_while_hidden();
  if (pass_clock_.pace > 0) {
    wait_for_next_pass();
  } else {
    yield_if_due();
  }
}

// The browser has its turn until the next pass is due; a key ends it early.
void WebPlatform::wait_for_next_pass() {
  const std::int64_t now_us = elapsed_us();
  const std::int64_t wait_us = next_pass_due_us(pass_clock_, now_us) - now_us;
  if (wait_us > 0 && events_.empty()) {
    yield_to_browser(static_cast<double>(wait_us) / 1000.0);
  } else {
    yield_if_due();
  }
}

// Nobody sees a hidden page: the passes wait until it is shown, or a key comes.
void WebPlatform::wait_while_hidden() {
  show_surface(Showing::waiting);
  while (page_hidden_ && events_.empty()) js_wait(kNoTimeout);
  last_yield_us_ = elapsed_us();
}

void WebPlatform::wait_for_key_event(std::int64_t deadline_us) {
  if (events_.empty()) type_keys(deadline_us == kNoDeadline ? Moment::blocked : Moment::clock);
  show_surface(Showing::waiting);
  mirror_text();
  while (events_.empty()) {
    if (deadline_us == kNoDeadline) {
      js_wait(kNoTimeout);
      continue;
    }
    const std::int64_t left_us = deadline_us - now_us();
    if (left_us <= 0) return;
    js_wait(static_cast<double>(left_us) / 1000.0);
  }
  last_yield_us_ = elapsed_us();
}

void WebPlatform::expect_input(InputPurpose purpose) { js_expect_input(purpose == InputPurpose::typed_line ? 1 : 0); }

void WebPlatform::play_note(double freq_hz, double tone_us, double rest_us) {
  js_play_note(freq_hz, tone_us / 1e6, rest_us / 1e6, kSpeakerAmplitude, kSpeakerRampSeconds);
}

void WebPlatform::stop_sound() { js_stop_sound(kSpeakerRampSeconds); }

void WebPlatform::write_terminal_line(std::string_view text) {
  js_terminal_line(text.data(), static_cast<int>(text.size()));
}

}  // namespace polvane

// The page's Break button: Ctrl+Break for keyboards without a Pause key.
extern "C" EMSCRIPTEN_KEEPALIVE void polvane_break() {
  if (polvane::the_platform != nullptr) polvane::the_platform->deliver({polvane::KeyEventKind::break_request, 0, 0});
}

// The page was hidden or shown again; told by the page, so that a poll need not ask it.
extern "C" EMSCRIPTEN_KEEPALIVE void polvane_set_page_hidden(int hidden) {
  if (polvane::the_platform != nullptr) polvane::the_platform->set_page_hidden(hidden != 0);
}

// The page's pace control: at most so many passes a second, 0 for full speed.
extern "C" EMSCRIPTEN_KEEPALIVE void polvane_set_pace(int passes_a_second) {
  if (polvane::the_platform != nullptr) polvane::the_platform->set_pace(passes_a_second);
}

// The page's pass counter, for its rate and the benchmark mode.
extern "C" EMSCRIPTEN_KEEPALIVE double polvane_passes() {
  return polvane::the_platform != nullptr ? static_cast<double>(polvane::the_platform->empty_polls()) : 0.0;
}
