// The scripts of recorded runs: one step a line, run in order, the program
// running between them.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shared/key_text.h"

namespace polvane {

enum class StepKind {
  keys,     // key presses, typed from now on: each as soon as the keyboard buffer has room
  burst,    // key presses, all put into the buffer at once (those it cannot hold are refused)
  wait,     // run until the program blocks waiting for a key
  passes,   // run until it has polled and found nothing `count` more times
  advance,  // run, or wait, until the clock has moved on `duration_us`
  snap,     // write the screen as it stands to `name`.png and `name`.txt
};

struct ScriptStep {
  StepKind kind = StepKind::wait;
  std::int64_t line = 0;
  std::string key_text;  // keys and burst: checked when read, turned into keys as they are typed
  std::int64_t count = 0;
  std::int64_t duration_us = 0;
  std::string name;
};

struct ScriptError {
  std::int64_t line = 0;
  std::string message;
};

// One line of a script: a step appended to `steps`, nothing for a blank line
// or a comment, or false with the error.
bool parse_script_line(std::string_view line, std::int64_t line_number, std::vector<ScriptStep>& steps,
                       ScriptError& error);

// The script in `in`, read a line at a time so that a long line costs only
// itself, its first line numbered `first_line`: steps appended to `steps`, or
// false with the first error. A failed read ends it as the end of `in` would:
// the caller tells them apart.
bool read_script(std::istream& in, std::int64_t first_line, std::vector<ScriptStep>& steps, ScriptError& error);

// The whole script, or the first error with its line number.
bool parse_script(std::string_view text, std::vector<ScriptStep>& steps, ScriptError& error);

}  // namespace polvane
