#include "tools/headless/movie_pace.h"

#include <gtest/gtest.h>

#include <optional>

namespace polvane {
namespace {

constexpr FrameMoment kPass = FrameMoment::pass, kWait = FrameMoment::wait, kSnap = FrameMoment::snap;

struct PaceCase {
  std::int64_t elapsed_us;
  FrameMoment moment;
  std::optional<std::int64_t> at_cs;
};

template <std::size_t N>
void expect_frames(MoviePace& pace, const PaceCase (&cases)[N]) {
  for (const PaceCase& c : cases) {
    EXPECT_EQ(movie_frame_time_cs(pace, c.elapsed_us, c.moment), c.at_cs) << "at " << c.elapsed_us << " us";
  }
}

// At 25 frames a second and a frame every second pass: outside the passes the
// run's own time, inside them 4 cs a frame, and the time of the passes left out.
TEST(MoviePace, KeepsTheRunsTimeOutsideThePassesAndAFrameRateInThem) {
  MoviePace pace{.fps = 25, .passes_per_frame = 2};
  const PaceCase cases[] = {
      {0, kWait, 0},                     // the title waits
      {1'000'000, kWait, 100},           // a second later, the prompt
      {1'200'000, kPass, 120},           // the first pass, after the build and the pause
      {1'201'000, kPass, std::nullopt},  // every second pass only
      {1'202'000, kPass, 124},
      {1'203'000, kPass, std::nullopt},
      {9'000'000, kWait, 128},  // the program waits: their eight seconds are not the movie's
      {9'500'000, kWait, 178},
      {9'600'000, kPass, 188},  // passes again
  };
  expect_frames(pace, cases);
}

// Every frame in the passes lasts 1/F, however little of the run's time lay
// between it and the next: a snap's, taken at the moment of a pass's frame,
// and the last before the program ends or waits, so that none is lost
// behind the next.
TEST(MoviePace, ASnapInThePassesAndTheLastFrameOfThemLastAFrameEach) {
  MoviePace pace{.fps = 25};
  const PaceCase cases[] = {
      {0, kWait, 0},           {1'000'000, kPass, 100}, {1'000'010, kPass, 104},
      {1'000'010, kSnap, 108},  // at the same moment as the pass before it
      {1'000'020, kPass, 112}, {1'000'020, kSnap, 116}, {1'000'030, kPass, 120},
      {1'000'040, kSnap, 124},  // the program's end: its final picture, after the pass before it
      {1'000'050, kWait, 128},  // or its wait, with nothing between them
      {1'100'050, kWait, 138},
  };
  expect_frames(pace, cases);
}

// A paced run's passes are slow enough to watch: the movie keeps the run's
// time in them too, still taking every P-th pass.
TEST(MoviePace, APacedRunKeepsItsOwnTimeInThePasses) {
  MoviePace pace{.fps = 25, .passes_per_frame = 2, .passes_in_run_time = true};
  const PaceCase cases[] = {
      {0, kWait, 0},           {1'000'000, kPass, std::nullopt},  // the first of two passes
      {1'010'000, kPass, 101}, {1'020'000, kPass, std::nullopt},
      {1'030'000, kPass, 103}, {3'000'000, kSnap, 300},  // a snap two seconds on: those two seconds are the movie's
  };
  expect_frames(pace, cases);
}

// Outside the passes, or in a paced run's, a frame at the moment of a snap or
// a wait would take its place: it comes a centisecond later, and so does the
// movie from then on.
TEST(MoviePace, NoFrameTakesTheMomentOfASnapOrAWait) {
  MoviePace unpaced{};
  const PaceCase typed[] = {
      {0, kWait, 0}, {0, kWait, 1}, {0, kSnap, 2}, {0, kWait, 3}, {1'000'000, kWait, 103},
  };
  expect_frames(unpaced, typed);
  MoviePace paced{.passes_in_run_time = true};
  const PaceCase passes[] = {
      {0, kWait, 0},           {1'000'000, kPass, 100}, {1'000'000, kSnap, 100},  // the pass's own picture
      {1'001'000, kPass, 101},  // passes every millisecond: the snap keeps its centisecond
      {1'002'000, kPass, 101}, {1'002'000, kSnap, 101}, {1'002'000, kSnap, 102},  // the final picture after it
  };
  expect_frames(paced, passes);
}

}  // namespace
}  // namespace polvane
