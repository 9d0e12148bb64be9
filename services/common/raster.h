// The one rasteriser both programs use; they differ only in where the minor
// coordinate steps: at the point floor((scale m d_minor + offset d_major) /
// (scale d_major)) moves on. Kept as a running remainder, no division.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/platform.h"

namespace polvane {

template <int kScale, int kOffset>
void rasterise_by_rule(Surface& surface, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (x1 > x2) {  // ordered, so a segment and its reverse set the same pixels
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = std::abs(y2 - y1);
  const int row_step = y2 >= y1 ? kSurfaceWidth : -kSurfaceWidth;
  std::uint8_t* const pixels = surface.pixels.data();
  int at = y1 * kSurfaceWidth + x1;
  // At most one step each way, as nearly every segment of a large count:
  // both rules then set just the two ends.
  if ((dx | dy) <= 1) {  // both are at least 0
    pixels[at] = colour;
    pixels[y2 * kSurfaceWidth + x2] = colour;
    return;
  }
  if (dx == 0) {
    for (int m = 0; m <= dy; ++m, at += row_step) pixels[at] = colour;
    return;
  }
  const bool flat = dy < dx;
  const int major = flat ? dx : dy;
  const int major_step = flat ? 1 : row_step;
  const int minor_step = flat ? row_step : 1;
  const int threshold = kScale * major;
  const int increment = kScale * (flat ? dy : dx);
  int remainder = kOffset * major;
  for (int m = 0; m <= major; ++m, at += major_step) {
    pixels[at] = colour;
    remainder += increment;
    if (remainder >= threshold) {
      remainder -= threshold;
      at += minor_step;
    }
  }
}

}  // namespace polvane
