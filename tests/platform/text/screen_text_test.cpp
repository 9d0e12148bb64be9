// The screen read back as text, from its pixels alone or from what was printed.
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
  surface.pixels[5 * 8] = 9;  // a second colour in that cell, off the glyph
  // A glyph's own shape in two colours: one of its ink pixels another colour.
  paint(6, 'x', 4);
  const auto& glyph = kFont8x16[static_cast<std::size_t>('x')];
  const auto ink_row = static_cast<std::size_t>(
      std::find_if(glyph.begin(), glyph.end(), [](auto bits) { return bits != 0; }) - glyph.begin());
  int ink_x = 0;
  while ((glyph[ink_row] & (0x80 >> ink_x)) == 0) ++ink_x;
  surface.pixels[ink_row * 640 + 6 * 8 + static_cast<std::size_t>(ink_x)] = 9;
  const std::string text = screen_text(surface);
  EXPECT_EQ(text.substr(0, text.find('\n')), "Hi \u263A\u2588\uFFFD\uFFFD");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
}

TEST(PrintedText, ReadsEachCellsCharacterAndNeverPrintedCellsAsBlanks) {
  Surface surface;
  const auto print = [&](int row, int column, std::uint8_t code) {
    surface.printed[static_cast<std::size_t>(row * 80 + column)] = code;
  };
  print(0, 0, 'H');
  print(0, 1, 'i');
  print(0, 3, 1);    // a smiling face; column 2 never printed
  print(0, 4, 219);  // a full block
  print(0, 5, ' ');
  print(2, 79, 'z');
  // Pixels drawn over the text do not change what was printed.
  surface.pixels.fill(9);
  std::string expected = "Hi \u263A\u2588\n\n" + std::string(79, ' ') + "z\n";
  expected += std::string(27, '\n');
  EXPECT_EQ(printed_text(surface), expected);
}

}  // namespace
}  // namespace polvane
