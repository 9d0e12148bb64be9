// A recorded run: one program on the headless machine, driven by a script,
// with the pictures it asked for and a log of what happened.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tools/headless/script.h"

namespace polvane {

// The exit status a run gets when its script ran out first.
inline constexpr int kStatusScriptExhausted = 124;

struct Snapshot {
  std::string name;
  std::unique_ptr<Surface> surface;
};

struct Recording {
  int status = 0;
  bool script_exhausted = false;
  std::vector<std::string> events;  // the lines of events.log
  std::vector<Snapshot> snapshots;  // in the order taken; "final" last, if the screen was given back
  std::vector<std::string> console_lines;
};

inline constexpr std::int64_t kDefaultStartUs = 43'200'000'000;  // noon

// Runs this build's program from the start to its end, or until the script runs out.
Recording record_run(const std::vector<ScriptStep>& script, std::int64_t start_us = kDefaultStartUs);

}  // namespace polvane
