// The screen read back as text, from its pixels alone.
#include "platform/text/screen_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "services/font.h"

namespace polvane {
namespace {

TEST(ScreenText, ReadsGlyphsBlanksAndMixedCells) {
  Surface surface;
  const auto paint = [&](int column, std::uint8_t code, std::uint8_t colour) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool ink = (kFont8x16[code][static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
        surface.pixels[static_cast<std::size_t>(y * 640 + column * 8 + x)] = ink ? colour : 0;
      }
    }
  };
  paint(0, 'H', 15);
  paint(1, 'i', 3);
  paint(3, 1, 11);   // a smiling face
  paint(4, 219, 2);  // a full block
  paint(5, 'x', 4);
  surface.pixels[5 * 8] = 9;  // a second colour in that cell
  const std::string text = screen_text(surface);
  EXPECT_EQ(text.substr(0, text.find('\n')), "Hi \u263A\u2588\uFFFD");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
}

}  // namespace
}  // namespace polvane
