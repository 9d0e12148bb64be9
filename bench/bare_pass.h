// The floor a pass is measured against: the same pass as the simplest loop
// that does the same work on a bare byte array, rounding as the pass does.
// The native benchmark and the browser's build of it run this one loop.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "app/polyline.h"
#include "services/machine.h"
#include "services/random.h"

namespace polvane {

template <int kScale, int kOffset>
void bare_segment(std::uint8_t* pixels, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (y2 > 479 || y1 > 479) {  // only the last segment reaches row 480: cut it there
    if (y1 > 479 && y2 > 479) return;
    if (y1 > 479) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    x2 = x1 + static_cast<int>(std::lround(static_cast<double>(x2 - x1) * (479 - y1) / (y2 - y1)));
    y2 = 479;
  }
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1, dy = std::abs(y2 - y1), step_y = y2 >= y1 ? 640 : -640;
  int at = y1 * 640 + x1;
  if (dy < dx) {
    for (int m = 0, r = kOffset * dx; m <= dx; ++m, ++at) {
      pixels[at] = colour;
      if ((r += kScale * dy) >= kScale * dx) r -= kScale * dx, at += step_y;
    }
  } else {
    for (int m = 0, r = kOffset * dy; m <= dy; ++m, at += step_y) {
      pixels[at] = colour;
      if (dx != 0 && (r += kScale * dx) >= kScale * dy) r -= kScale * dy, ++at;
    }
  }
}

template <int kScale, int kOffset>
void bare_pass(std::uint8_t* pixels, std::int16_t* x, const std::int16_t* y, int n) {
  for (int k = 1; k < n; ++k) {
    bare_segment<kScale, kOffset>(pixels, x[k - 1], y[k - 1], x[k], y[k], 0);
    bare_segment<kScale, kOffset>(pixels, x[k], y[k], x[k + 1], y[k + 1], 0);
    x[k] = static_cast<std::int16_t>(std::lrint(x[k - 1] * 0.5 + x[k + 1] * 0.5));
    bare_segment<kScale, kOffset>(pixels, x[k - 1], y[k - 1], x[k], y[k], 11);
    bare_segment<kScale, kOffset>(pixels, x[k], y[k], x[k + 1], y[k + 1], 11);
  }
}

inline constexpr int kBareScreenBytes = 640 * 480;

// The polyline of n segments the program's pass benchmark smooths, from the same seed.
inline void build_bare_polyline(Machine& machine, Polyline& polyline, std::int16_t n) {
  seed_random(machine, 36000.5);
  build(machine, polyline, n);
}

// One pass over kBareScreenBytes of pixels, each program with its own steps along a segment.
inline void bare_loop_pass(std::uint8_t* pixels, Polyline& polyline) {
  if (is_polvane())
    bare_pass<4, 3>(pixels, polyline.x.get(), polyline.y.get(), polyline.count);
  else
    bare_pass<2, 1>(pixels, polyline.x.get(), polyline.y.get(), polyline.count);
}

}  // namespace polvane
