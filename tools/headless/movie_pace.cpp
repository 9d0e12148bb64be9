#include "tools/headless/movie_pace.h"

#include <algorithm>
#include <cmath>

namespace polvane {

namespace {

constexpr std::int64_t kCentisecondUs = 10'000;

// The frame's time, and the earliest the next may have: a frame at the
// moment of a snap or a wait would take its place, and each is seen.
std::int64_t frame_time_cs(MoviePace& pace, FrameMoment moment) {
  pace.movie_us = std::max(pace.movie_us, pace.next_frame_from_us);
  const std::int64_t at_cs = pace.movie_us / kCentisecondUs;
  if (moment != FrameMoment::pass) pace.next_frame_from_us = (at_cs + 1) * kCentisecondUs;
  return at_cs;
}

}  // namespace

std::optional<std::int64_t> movie_frame_time_cs(MoviePace& pace, std::int64_t elapsed_us, FrameMoment moment) {
  const bool after_pass = moment == FrameMoment::pass;
  if (pace.passes_in_run_time) {
    pace.movie_us += elapsed_us - pace.last_elapsed_us;
    pace.last_elapsed_us = elapsed_us;
    if (after_pass && ++pace.passes < pace.passes_per_frame) return std::nullopt;
    pace.passes = 0;
    return frame_time_cs(pace, moment);
  }
  if (pace.in_passes) {
    // The time of the passes is not the movie's: each frame there lasts 1/F.
    pace.last_elapsed_us = elapsed_us;
    if (after_pass && ++pace.passes < pace.passes_per_frame) return std::nullopt;
    pace.passes = 0;
    pace.movie_us += std::llround(1e6 / pace.fps);
    pace.in_passes = moment != FrameMoment::wait;
    return frame_time_cs(pace, moment);
  }
  pace.movie_us += elapsed_us - pace.last_elapsed_us;
  pace.last_elapsed_us = elapsed_us;
  pace.in_passes = after_pass;
  pace.passes = 0;
  return frame_time_cs(pace, moment);
}

}  // namespace polvane
