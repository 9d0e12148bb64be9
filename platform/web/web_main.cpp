// The program in a web page: run by the page's start control, and again by
// "Run it again" without a reload, each run on a machine of its own; how it
// ended handed back to the page, as a status and in words.
#include <emscripten.h>

#include <memory>
#include <string>

#include "app/program.h"
#include "platform/shared/exit_status.h"
#include "platform/shared/key_text.h"
#include "platform/shared/pace.h"
#include "platform/web/web_platform.h"

EM_JS(void, js_program_ended, (int status, const char* words), { polvane.ended(status, UTF8ToString(words)); });

namespace {

std::string ending_words(int status, bool break_requested) {
  if (status == 0) return break_requested ? "stopped by a break" : "ended normally";
  const auto words = polvane::error_status_words(status);
  if (!words) return "ended with status " + std::to_string(status);
  return std::string("stopped: ") + words->name + " (error " + std::to_string(status) + ")";
}

}  // namespace

// One run, from the title to the end. `typed_keys` is typed from the title's
// wait on, as by the recorder's typist; the page checked it first.
extern "C" EMSCRIPTEN_KEEPALIVE int polvane_run(int pace, const char* typed_keys) {
  std::unique_ptr<polvane::Machine> machine;
  const auto buffer_has_room = [&] { return machine->keyboard.count < polvane::kKeyboardBufferSize; };
  polvane::WebPlatform platform({.pace = pace, .typed_keys = typed_keys, .buffer_has_room = buffer_has_room});
  machine = std::make_unique<polvane::Machine>(platform);
  const int status = polvane::run_program(*machine);
  js_program_ended(status, ending_words(status, platform.break_requested()).c_str());
  return status;
}

// A link's ?pace=: passes a second, 0 for "max", or -1 for a value that is none.
extern "C" EMSCRIPTEN_KEEPALIVE int polvane_parse_pace(const char* text) {
  return polvane::parse_pace(text).value_or(-1);
}

// The paces a link's ?pace= may name as a number, in words.
extern "C" EMSCRIPTEN_KEEPALIVE const char* polvane_pace_range() {
  static const std::string range = polvane::pace_range_text();
  return range.c_str();
}

// A link's ?keys=: "" when every key is one, else what is wrong.
extern "C" EMSCRIPTEN_KEEPALIVE const char* polvane_key_text_problem(const char* text) {
  static std::string problem;
  problem.clear();
  if (!polvane::parse_key_text(text, problem)) return problem.c_str();
  problem.clear();
  return problem.c_str();
}
