#include "tools/headless/movie_pace.h"

#include <gtest/gtest.h>

#include <optional>

namespace polvane {
namespace {

struct PaceCase {
  std::int64_t elapsed_us;
  bool after_pass;
  std::optional<std::int64_t> at_cs;
};

template <std::size_t N>
void expect_frames(MoviePace& pace, const PaceCase (&cases)[N]) {
  for (const PaceCase& c : cases) {
    EXPECT_EQ(movie_frame_time_cs(pace, c.elapsed_us, c.after_pass), c.at_cs) << "at " << c.elapsed_us << " us";
  }
}

// At 25 frames a second and a frame every second pass: outside the passes the
// run's own time, inside them 4 cs a frame, and the time of the passes left out.
TEST(MoviePace, KeepsTheRunsTimeOutsideThePassesAndAFrameRateInThem) {
  MoviePace pace{.fps = 25, .passes_per_frame = 2};
  const PaceCase cases[] = {
      {0, false, 0},                    // the title waits
      {1'000'000, false, 100},          // a second later, the prompt
      {1'200'000, true, 120},           // the first pass, after the build and the pause
      {1'201'000, true, std::nullopt},  // every second pass only
      {1'202'000, true, 124},
      {1'203'000, true, std::nullopt},
      {9'000'000, false, 124},  // a snap in the passes: their eight seconds are not the movie's
      {9'500'000, false, 174},
      {9'600'000, true, 184},  // passes again
  };
  expect_frames(pace, cases);
}

// A paced run's passes are slow enough to watch: the movie keeps the run's
// time in them too, still taking every P-th pass.
TEST(MoviePace, APacedRunKeepsItsOwnTimeInThePasses) {
  MoviePace pace{.fps = 25, .passes_per_frame = 2, .passes_in_run_time = true};
  const PaceCase cases[] = {
      {0, false, 0},          {1'000'000, true, std::nullopt},  // the first of two passes
      {1'010'000, true, 101}, {1'020'000, true, std::nullopt},
      {1'030'000, true, 103}, {3'000'000, false, 300},  // a snap two seconds on: those two seconds are the movie's
  };
  expect_frames(pace, cases);
}

}  // namespace
}  // namespace polvane
