// When a recorded run's movie takes a frame, and at what time of the movie.
//
// Outside the passes the movie keeps the run's own time, so a screen that
// waits a second is shown for a second. In the passes it shows every P-th
// pass for 1/F of a second: as fast as they are drawn they would be a blur.
// A snap there is a frame of 1/F too, and so is the last frame before the
// program waits. Every snap and wait is a frame, however little time the run
// spent on it: what follows one comes at least a centisecond after it.
// A paced run's passes are slow enough to keep the run's time throughout.
#pragma once

#include <cstdint>
#include <optional>

#include "tools/headless/call_options.h"
#include "tools/headless/frame_moment.h"

namespace polvane {

struct MoviePace {
  double fps = kDefaultMovieFps;
  std::int64_t passes_per_frame = kDefaultMoviePasses;
  std::int64_t movie_us = 0;
  std::int64_t last_elapsed_us = 0;     // the run's time at the last frame
  std::int64_t passes = 0;              // passes since the last frame in the passes
  std::int64_t next_frame_from_us = 0;  // a centisecond after the last snap or wait
  bool in_passes = false;               // from a pass's frame to the next wait
  bool passes_in_run_time = false;      // a paced run: its passes keep the run's own time too
};

// A whole picture at `elapsed_us` of the run, at `moment`: the movie time in
// centiseconds if the movie takes it.
std::optional<std::int64_t> movie_frame_time_cs(MoviePace& pace, std::int64_t elapsed_us, FrameMoment moment);

}  // namespace polvane
