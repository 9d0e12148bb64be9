// polvane386's lines: clipping in single precision through the slope and
// intercept, and the midpoint rule with ties stepping.
//
// A segment and its reverse set the same pixels when both ends lie on the
// screen; a clipped one need not. The slope and intercept go through the
// first point, so each way round rounds crossings of its own: an end whose
// crossing lies on a half, or within single-precision error of one, can land
// one pixel apart along its edge, and a segment that touches the screen only
// at a corner can be kept as that corner pixel one way and dropped the other.
// Either way every end lies within 17/32 of a pixel of the true line, across
// it. The program erases each segment the way it drew it, so none of this shows.
#include "services/segment.h"

#include <algorithm>
#include <cmath>

#include "services/arithmetic.h"
#include "services/common/outcode.h"
#include "services/common/raster.h"

namespace polvane {

bool clip_segment(int& x1, int& y1, int& x2, int& y2) {
  float from_x = static_cast<float>(x1), from_y = static_cast<float>(y1);
  float to_x = static_cast<float>(x2), to_y = static_cast<float>(y2);
  const bool vertical = x1 == x2;
  float slope = 0.0f, intercept = 0.0f;
  if (!vertical) {
    slope = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
    intercept = static_cast<float>(static_cast<double>(y1) - static_cast<double>(x1) * static_cast<double>(slope));
  }
  int code1 = outcode(from_x, from_y), code2 = outcode(to_x, to_y);
  for (int moves = 0;; ++moves) {
    if ((code1 | code2) == 0) break;
    if ((code1 & code2) != 0 || moves == kMaxClipMoves) return false;
    const bool first = code1 != 0;
    float& x = first ? from_x : to_x;
    float& y = first ? from_y : to_y;
    const int code = first ? code1 : code2;
    const auto y_on = [&](float edge) { return static_cast<float>(static_cast<double>(edge) * slope + intercept); };
    const auto x_on = [&](float edge) { return static_cast<float>((static_cast<double>(edge) - intercept) / slope); };
    if ((code & kLeft) != 0) {
      x = 0.0f;
      y = y_on(x);
    } else if ((code & kRight) != 0) {
      x = static_cast<float>(kMaxX);
      y = y_on(x);
    } else {
      const float edge = (code & kTop) != 0 ? 0.0f : static_cast<float>(kMaxY);
      if (vertical) {
        y = std::clamp(y, 0.0f, static_cast<float>(kMaxY));
      } else {
        x = x_on(edge);
        y = edge;
      }
    }
    (first ? code1 : code2) = outcode(x, y);
  }
  x1 = static_cast<int>(round_half_even(from_x));
  y1 = static_cast<int>(round_half_even(from_y));
  x2 = static_cast<int>(round_half_even(to_x));
  y2 = static_cast<int>(round_half_even(to_y));
  return true;
}

void rasterise_segment(Surface& surface, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  rasterise_by_rule<2, 1>(surface, x1, y1, x2, y2, colour);
}

}  // namespace polvane
