// The scripts of recorded runs: one step a line, run in order, the program
// running between them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace polvane {

enum class StepKind {
  keys,     // key presses, as if typed now
  wait,     // run until the program blocks waiting for a key
  passes,   // run until it has polled and found nothing `count` more times
  advance,  // run, or wait, until the clock has moved on `duration_us`
  snap,     // write the screen as it stands to `name`.png and `name`.txt
};

struct ScriptStep {
  StepKind kind = StepKind::wait;
  int line = 0;
  std::vector<KeyEvent> keys;
  std::int64_t count = 0;
  std::int64_t duration_us = 0;
  std::string name;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Key presses for a `keys` step: literal characters and <Name> escapes.
std::optional<std::vector<KeyEvent>> parse_key_text(std::string_view text, std::string& error);

// The whole script, or the first error with its line number.
bool parse_script(std::string_view text, std::vector<ScriptStep>& steps, ScriptError& error);

}  // namespace polvane
