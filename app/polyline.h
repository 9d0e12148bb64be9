// One polyline from the top of the screen to its bottom edge, and the
// smoothing passes that straighten it in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "services/machine.h"

namespace polvane {

inline constexpr int kCentreX = 320;
inline constexpr int kRightX = 480;
inline constexpr int kLeftX = 2 * kCentreX - kRightX;
inline constexpr int kTopY = 10;
inline constexpr int kSpanY = 470;
inline constexpr double kPauseSeconds = 0.1;
inline constexpr double kWeight = 0.5;

// N segments through N + 1 points; the arrays are made afresh for every count.
struct Polyline {
  std::int16_t count = 0;
  std::unique_ptr<std::int16_t[]> x;
  std::unique_ptr<std::int16_t[]> y;
};

// Builds, draws and smooths the polyline of `n` segments until a key is read;
// returns that key's text.
std::string run_count(Machine& machine, Polyline& polyline, std::int16_t n);

void build(Machine& machine, Polyline& polyline, std::int16_t n);
void draw_all(Machine& machine, const Polyline& polyline);
void pause(Machine& machine);
void smoothing_pass(Machine& machine, Polyline& polyline);
std::string poll_key(Machine& machine);

// The row of point k of n: round((k / n) * 470 + 10) with 64-bit mantissas.
std::int16_t polyline_row(int k, int n);

}  // namespace polvane
