// Any bytes as a recorder script: the reader either takes them, with every
// step well formed, or names a line of the script; it never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/headless/script.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::int64_t line_count(std::string_view text) {
  std::int64_t lines = 1;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<polvane::ScriptStep> steps;
  polvane::ScriptError error;
  if (!polvane::parse_script(text, steps, error)) {
    require(error.line >= 1 && error.line <= line_count(text) && !error.message.empty());
    return 0;
  }
  std::int64_t last_line = 0;
  for (const polvane::ScriptStep& step : steps) {
    require(step.line > last_line && step.line <= line_count(text));
    last_line = step.line;
    std::string key_error;
    switch (step.kind) {
      case polvane::StepKind::keys: {
        // What the reader took, the typist can type, key by key and wait by wait, to the end.
        std::int64_t advance_us = -1;
        require(polvane::check_typed_text(step.key_text, key_error, advance_us) && advance_us >= 0);
        break;
      }
      case polvane::StepKind::burst: {
        // A burst's are keys alone, all put in at once.
        const auto keys = polvane::parse_key_text(step.key_text, key_error);
        require(keys.has_value() && keys->size() <= step.key_text.size());
        break;
      }
      case polvane::StepKind::passes: require(step.count > 0); break;
      case polvane::StepKind::advance: require(step.duration_us >= 0); break;
      case polvane::StepKind::snap:
        // A picture's name is a file name in the output folder, and nothing more.
        require(!step.name.empty() && step.name.front() != '.' && step.name.find('/') == std::string::npos &&
                step.name != "final" && step.name != "events");
        break;
      case polvane::StepKind::wait: break;
    }
  }
  return 0;
}
