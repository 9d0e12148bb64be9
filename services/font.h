// The 8 x 16 glyphs of the PC character set, one byte a pixel row, the
// leftmost pixel in the top bit.
#pragma once

#include <array>
#include <cstdint>

namespace polvane {

using Glyph8x16 = std::array<std::uint8_t, 16>;

extern const std::array<Glyph8x16, 256> kFont8x16;

}  // namespace polvane
