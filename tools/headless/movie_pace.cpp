#include "tools/headless/movie_pace.h"

#include <cmath>

namespace polvane {

std::optional<std::int64_t> movie_frame_time_cs(MoviePace& pace, std::int64_t elapsed_us, bool after_pass) {
  const auto to_cs = [](std::int64_t us) { return us / 10'000; };
  if (pace.passes_in_run_time) {
    pace.movie_us += elapsed_us - pace.last_elapsed_us;
    pace.last_elapsed_us = elapsed_us;
    if (after_pass && ++pace.passes < pace.passes_per_frame) return std::nullopt;
    pace.passes = 0;
    return to_cs(pace.movie_us);
  }
  if (after_pass && pace.in_passes) {
    pace.last_elapsed_us = elapsed_us;
    if (++pace.passes < pace.passes_per_frame) return std::nullopt;
    pace.passes = 0;
    pace.movie_us += std::llround(1e6 / pace.fps);
    return to_cs(pace.movie_us);
  }
  // The time of the passes is not the movie's; the time since they ended is.
  if (!pace.in_passes || after_pass) pace.movie_us += elapsed_us - pace.last_elapsed_us;
  pace.last_elapsed_us = elapsed_us;
  pace.in_passes = after_pass;
  pace.passes = 0;
  return to_cs(pace.movie_us);
}

}  // namespace polvane
