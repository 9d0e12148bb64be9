/*
 * Turns a surface into lines of text by walking its grid of cells once, with the way a cell is
 * read passed in as a function. One way rebuilds the cell's glyph from its pixels and looks it up
 * in the font; the other takes the character code kept for the cell. Both codes go through code
 * page 437 to Unicode and then to UTF-8.
 */
#include "platform/text/screen_text.h"

#include <map>

#include "platform/shared/code_page_437.h"
#include "services/font.h"

namespace polvane {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Each distinct glyph pattern to the lowest code that has it.
const std::map<Glyph8x16, std::uint8_t>& glyph_codes() {
  static const std::map<Glyph8x16, std::uint8_t> codes = [] {
    std::map<Glyph8x16, std::uint8_t> table;
    // Counting down lets a lower code overwrite a higher one with the same pattern, so the lowest
    // is left.
    for (int code = 255; code >= 0; --code)
      table[kFont8x16[static_cast<std::size_t>(code)]] = static_cast<std::uint8_t>(code);
    return table;
  }();
  return codes;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes are the longest form written, so `c` must not pass 0xFFFF; U+FFFD becomes EF BF
    // BD.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t cell_character(const Surface& surface, int row, int column) {
  Glyph8x16 pattern{};
  std::uint8_t ink = 0;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const std::uint8_t colour =
          surface.pixels[static_cast<std::size_t>((row * kCellHeight + y) * kSurfaceWidth + column * kCellWidth + x)];
      // Colour 0 is the background and never becomes the ink, so `ink` can use 0 for none seen
      // yet.
      if (colour == 0) continue;
      if (ink != 0 && colour != ink) return kReplacement;
      ink = colour;
      // The leftmost pixel is the highest bit: x = 0 sets 0x80, x = 2 sets 0x20.
      pattern[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80u >> x);
    }
  }
  if (ink == 0) return U' ';
  const auto found = glyph_codes().find(pattern);
  return found == glyph_codes().end() ? kReplacement : code_page_437_to_unicode(found->second);
}

// Code page 437's 0 is a blank: a cell never printed reads as one.
char32_t printed_character(const Surface& surface, int row, int column) {
  return code_page_437_to_unicode(surface.printed[static_cast<std::size_t>(row * kTextColumns + column)]);
}

std::string lines_of(const Surface& surface, char32_t (*character_at)(const Surface&, int row, int column)) {
  std::string text;
  for (int row = 0; row < kTextRows; ++row) {
    std::string line;
    for (int column = 0; column < kTextColumns; ++column) append_utf8(line, character_at(surface, row, column));
    // On a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace

std::string screen_text(const Surface& surface) { return lines_of(surface, cell_character); }

std::string printed_text(const Surface& surface) { return lines_of(surface, printed_character); }

}  // namespace polvane
