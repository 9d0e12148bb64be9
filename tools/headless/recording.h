// A recorded run: one program on the headless machine, driven by a script,
// with the pictures it asked for and a log of what happened.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/platform.h"
#include "platform/shared/key_text.h"
#include "tools/headless/call_options.h"
#include "tools/headless/frame_moment.h"
#include "tools/headless/script.h"

namespace polvane {

// The exit statuses a run gets when the recorder, not the program, ended it;
// stopped by a signal, 128 and its number, as a shell tells of one.
inline constexpr int kStatusScriptExhausted = 124;
inline constexpr int kStatusLimitReached = 3;
inline constexpr int kStatusSignalBase = 128;

struct RecordingOptions {
  std::int64_t start_us = kTypedRunStartUs;  // the time of day the run starts at
  std::int64_t limit_us = kTypedRunLimitUs;  // virtual time the run may take
  int pace = 0;  // passes a second at most, each then taking 1/pace s of virtual time; 0: no pace
  // Once it holds a signal's number the run ends at its next moment, as the limit ends it.
  const volatile std::sig_atomic_t* stop_signal = nullptr;
  // Each picture as it is taken; without it the run keeps them in `snapshots`.
  std::function<void(const std::string& name, const Surface& surface)> on_snap{};
  // Each line of the event log as it comes; without it the run keeps them in `events`.
  std::function<void(std::string line)> on_event{};
  // Every whole picture, with the clock, for a movie.
  std::function<void(const Surface& surface, std::int64_t elapsed_us, FrameMoment moment)> on_frame{};
};

struct Snapshot {
  std::string name;
  std::unique_ptr<Surface> surface;
};

struct Recording {
  int status = 0;
  bool script_exhausted = false;
  bool limit_reached = false;
  int stopped_by_signal = 0;        // the signal's number
  std::vector<std::string> events;  // the lines of events.log (unless they went to on_event)
  std::vector<Snapshot> snapshots;  // in the order taken; "final" last (unless they went to on_snap)
  std::vector<std::string> terminal_lines;
};

// Runs this build's program from the start to its end, or until the script
// runs out, the limit is reached or a signal asks it to stop. What `on_snap` or `on_frame` throw ends
// the run and reaches the caller.
Recording record_run(const std::vector<ScriptStep>& script, const RecordingOptions& options = {});

}  // namespace polvane
