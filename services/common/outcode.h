// The sides of the screen an end point lies beyond, for clipping.
#pragma once

#include "platform/platform.h"

namespace polvane {

inline constexpr int kLeft = 1, kRight = 2, kTop = 4, kBottom = 8;
inline constexpr int kMaxX = kSurfaceWidth - 1, kMaxY = kSurfaceHeight - 1;

template <typename Coordinate>
int outcode(Coordinate x, Coordinate y) {
  int code = 0;
  if (x < 0)
    code |= kLeft;
  else if (x > kMaxX)
    code |= kRight;
  if (y < 0)
    code |= kTop;
  else if (y > kMaxY)
    code |= kBottom;
  return code;
}

// Clipping ends within this many moves; a loop that goes on is a segment that
// only grazes a corner, and is dropped.
inline constexpr int kMaxClipMoves = 8;

}  // namespace polvane
