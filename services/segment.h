// The two halves of draw_segment, each with this program's rule: both are
// each program's own, defined in services/polvane/ and in services/polvane386/.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace polvane {

// Clips the segment to the screen, x 0..639, y 0..479. Returns false when nothing of it
// is on the screen; otherwise the end points now lie on the screen.
bool clip_segment(int& x1, int& y1, int& x2, int& y2);

// Sets the pixels of a segment whose end points lie on the screen. The same
// pixels whichever end comes first.
void rasterise_segment(Surface& surface, int x1, int y1, int x2, int y2, std::uint8_t colour);

}  // namespace polvane
