// The program in a web page: run by the page's start control, and again by
// "Run it again" without a reload, each run on a machine of its own (and a
// thread of its own where the page can share its memory with one); how it
// ended handed back to the page, as a status and in words.
#include <emscripten.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/program.h"
#include "platform/pc_timer.h"
#include "platform/shared/exit_status.h"
#include "platform/shared/key_text.h"
#include "platform/shared/pace.h"
#include "platform/shared/run_link.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_link.h"
#include "platform/web/program_way.h"
#include "platform/web/web_platform.h"

// clang-format off
EM_JS(double, js_local_time_of_day_ms, (), {
  var now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});
EM_JS(int, js_page_hidden, (), { return document.hidden ? 1 : 0; });
// clang-format on

// EM_ASM names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace {

// From the program: the page has it before the program's thread goes.
void page_program_ended(int status, const std::string& words) {
  MAIN_THREAD_EM_ASM({ polvane.ended($0, UTF8ToString($1)); }, status, words.c_str());
}

std::string ending_words(int status, bool break_requested) {
  if (status == 0) return break_requested ? "stopped by a break" : "ended normally";
  const auto words = polvane::error_status_words(status);
  if (!words) return "ended with status " + std::to_string(status);
  return std::string("stopped: ") + words->name + " (error " + std::to_string(status) + ")";
}

}  // namespace

// One run, from the title to the end; returns at once on a thread of its
// own, or when the run first sleeps on the page's thread. `typed_keys` is
// typed from the title's wait on, as by the recorder's typist; the page
// checked it first. A run already under way is left alone.
extern "C" EMSCRIPTEN_KEEPALIVE void polvane_run(int pace, const char* typed_keys, int typed_length,
                                                 double start_seconds) {
  polvane::PageLink& link = polvane::page_link();
  if (link.running) return;
  static bool listening = false;
  if (!listening) polvane::listen_to_page_keys();
  listening = true;
  polvane::begin_run(link, pace, js_page_hidden() != 0);
  polvane::WebRunOptions options{.local_time_ms = js_local_time_of_day_ms(),
                                 .typed_keys = std::string(typed_keys, static_cast<std::size_t>(typed_length))};
  if (start_seconds >= 0) options.start_us = std::llround(start_seconds * 1e6);
  polvane::start_run([&link, options = std::move(options)]() mutable {
    std::unique_ptr<polvane::Machine> machine;
    options.buffer_has_room = [&] { return machine->keyboard.count < polvane::kKeyboardBufferSize; };
    polvane::WebPlatform platform(link, std::move(options));
    machine = std::make_unique<polvane::Machine>(platform);
    const int status = polvane::run_program(*machine);
    bool break_requested = false;
    {
      const std::lock_guard<std::mutex> hold(link.lock);
      break_requested = link.break_requested;
    }
    link.running = false;
    page_program_ended(status, ending_words(status, break_requested));
  });
}

// A link's values come with their length in bytes: a NUL in one is a character of it, not its end.

// A link's ?pace=: passes a second, 0 for "max", or -1 for a value that is none.
extern "C" EMSCRIPTEN_KEEPALIVE int polvane_parse_pace(const char* text, int length) {
  return polvane::parse_pace(std::string_view(text, static_cast<std::size_t>(length))).value_or(-1);
}

// The paces a link's ?pace= may name as a number, in words.
extern "C" EMSCRIPTEN_KEEPALIVE const char* polvane_pace_range() {
  static const std::string range = polvane::pace_range_text();
  return range.c_str();
}

// A link's ?keys=: "" when every key and wait is one, and the waits fit the run, else what is wrong.
extern "C" EMSCRIPTEN_KEEPALIVE const char* polvane_key_text_problem(const char* text, int length) {
  static std::string problem;
  problem.clear();
  std::int64_t advance_us = 0;
  if (!polvane::check_typed_text(std::string_view(text, static_cast<std::size_t>(length)), problem, advance_us)) {
    return problem.c_str();
  }
  if (advance_us > polvane::kTypedRunLimitUs) {
    problem = "its waits (<advance S>) add up to " + polvane::seconds_text(advance_us) + " s, beyond the " +
              polvane::seconds_text(polvane::kTypedRunLimitUs) + " s a run typed from a link may take";
  }
  return problem.c_str();
}

// A link's ?time=: seconds since midnight, 0 to below 86 400, as the recorder's --time; -1 for none.
extern "C" EMSCRIPTEN_KEEPALIVE double polvane_parse_time(const char* text, int length) {
  const std::optional<std::int64_t> us =
      polvane::parse_seconds_as_us(std::string_view(text, static_cast<std::size_t>(length)));
  return us && *us < polvane::kDayUs ? static_cast<double>(*us) / 1e6 : -1.0;
}

// The link to this run, or the one before once it ended: its time, a newline and its keys; "" before
// the run first waited.
extern "C" EMSCRIPTEN_KEEPALIVE const char* polvane_run_link() {
  static std::string text;
  polvane::PageLink& link = polvane::page_link();
  std::optional<polvane::RunLink> run_link;
  {
    const std::lock_guard<std::mutex> hold(link.lock);
    run_link = polvane::run_link(link.record, link.passes.load(), !link.running);
  }
  text = run_link ? polvane::seconds_text(run_link->time_us) + "\n" + run_link->keys : "";
  return text.c_str();
}
