#include "tools/headless/script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

namespace polvane {
namespace {

// Picture names become file names in the output folder: plain names only.
bool is_safe_name(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (const char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

// What a run's own files of that name are, which a snap would replace or be
// taken for; nothing for a name of no such file.
std::optional<std::string_view> reserved_for(std::string_view name) {
  if (name == "final") return "the run's last picture";
  if (name == "events") return "the run's log";
  return std::nullopt;
}

}  // namespace

bool parse_script_line(std::string_view line, std::int64_t line_number, std::vector<ScriptStep>& steps,
                       ScriptError& error) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line[first] == '#') return true;
  line.remove_prefix(first);
  const std::size_t space = line.find(' ');
  const std::string_view word = line.substr(0, space);
  const std::string_view argument = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);

  ScriptStep step;
  step.line = line_number;
  const auto fail = [&](std::string message) {
    error = {line_number, std::move(message)};
    return false;
  };
  if (word == "keys" || word == "burst") {
    step.kind = word == "keys" ? StepKind::keys : StepKind::burst;
    // Checked key by key without keeping them: a line of millions of keys costs only itself.
    // Typed keys may wait between them; a burst has no between.
    std::string key_error;
    for (std::size_t at = 0; at < argument.size();) {
      if (!(step.kind == StepKind::keys ? read_typed_at(argument, at, key_error).has_value()
                                        : read_key_at(argument, at, key_error).has_value())) {
        return fail(key_error);
      }
    }
    step.key_text = argument;
  } else if (word == "wait") {
    if (!argument.empty()) return fail("'wait' takes nothing");
    step.kind = StepKind::wait;
  } else if (word == "passes") {
    step.kind = StepKind::passes;
    const auto count = parse_whole_number(argument);
    if (!count || *count == 0) return fail("'passes' takes a whole number above 0");
    step.count = *count;
  } else if (word == "advance") {
    step.kind = StepKind::advance;
    const auto duration = parse_seconds_as_us(argument);
    if (!duration) return fail("'advance' takes seconds, 0 or more");
    step.duration_us = *duration;
  } else if (word == "snap") {
    step.kind = StepKind::snap;
    if (!is_safe_name(argument)) return fail("'snap' takes a plain name: letters, digits, '-', '_', '.'");
    if (const auto reserved = reserved_for(argument)) {
      return fail("'snap' takes a name of its own: " + std::string(argument) + " is " + std::string(*reserved));
    }
    step.name = argument;
  } else {
    return fail("unknown step '" + std::string(word) + "'");
  }
  steps.push_back(std::move(step));
  return true;
}

bool read_script(std::istream& in, std::int64_t first_line, std::vector<ScriptStep>& steps, ScriptError& error) {
  std::string line;
  for (std::int64_t number = first_line; std::getline(in, line); ++number) {
    if (!parse_script_line(line, number, steps, error)) return false;
  }
  return true;
}

bool parse_script(std::string_view text, std::vector<ScriptStep>& steps, ScriptError& error) {
  steps.clear();
  std::istringstream in{std::string(text)};
  return read_script(in, 1, steps, error);
}

}  // namespace polvane
