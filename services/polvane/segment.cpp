// polvane's lines: clipping in integers, and a rasteriser that steps the
// minor coordinate once its fraction reaches a quarter.
//
// A segment and its reverse set the same pixels when at most one end lies
// off the screen. With both ends off they need not: the second end is moved
// from where the first one's rounding left it, so the two ways round can
// cross an edge apart, or one keep what the other drops. The program erases
// each segment the way it drew it, and never draws one with both ends off.
#include "services/segment.h"

#include <cstdint>

#include "services/common/outcode.h"
#include "services/common/raster.h"

namespace polvane {
namespace {

// The intersection of the line through (u0, v0) and (u1, v1) with u = b, as
// the coordinate v rounded to a near integer in integers only.
int intersect(int u0, int v0, int u1, int v1, int b) {
  const std::int64_t d = u1 - u0, v = v1 - v0, j = b - u0;
  const std::int64_t q = v / d;
  const std::int64_t r = v - q * d;
  const std::int64_t t = (2 * r * j) / d;
  const std::int64_t rounding = t >= 0 ? (t + 1) >> 1 : t >> 1;  // the shift keeps the sign: floor(t / 2)
  return static_cast<int>(v0 + q * j + rounding);
}

}  // namespace

bool clip_segment(int& x1, int& y1, int& x2, int& y2) {
  int code1 = outcode(x1, y1), code2 = outcode(x2, y2);
  for (int moves = 0; moves <= kMaxClipMoves; ++moves) {
    if ((code1 | code2) == 0) return true;
    if ((code1 & code2) != 0) return false;
    const bool first = code1 != 0;
    int& x = first ? x1 : x2;
    int& y = first ? y1 : y2;
    const int other_x = first ? x2 : x1, other_y = first ? y2 : y1;
    const int code = first ? code1 : code2;
    if ((code & kLeft) != 0) {
      y = intersect(x, y, other_x, other_y, 0);
      x = 0;
    } else if ((code & kRight) != 0) {
      y = intersect(x, y, other_x, other_y, kMaxX);
      x = kMaxX;
    } else if ((code & kTop) != 0) {
      x = intersect(y, x, other_y, other_x, 0);
      y = 0;
    } else {
      x = intersect(y, x, other_y, other_x, kMaxY);
      y = kMaxY;
    }
    (first ? code1 : code2) = outcode(x, y);
  }
  return false;
}

void rasterise_segment(Surface& surface, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  rasterise_by_rule<4, 3>(surface, x1, y1, x2, y2, colour);
}

}  // namespace polvane
