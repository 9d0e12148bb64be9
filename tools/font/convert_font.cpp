// Turns an 8 x 16 PCF bitmap font (gzip-compressed, Unicode-encoded) into the
// 256-glyph table of the PC character set that the console paints with.
//
//   convert_font /usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz > services/common/font_8x16.cpp
//
// The output is committed, so building the program never needs the font.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/shared/code_page_437.h"

namespace {

constexpr std::uint32_t kAccelerators = 1u << 1;
constexpr std::uint32_t kMetrics = 1u << 2;
constexpr std::uint32_t kBitmaps = 1u << 3;
constexpr std::uint32_t kEncodings = 1u << 5;
constexpr std::uint32_t kBdfAccelerators = 1u << 8;
constexpr std::uint32_t kCompressedMetrics = 0x100;

std::vector<std::uint8_t> read_gzip(const char* path) {
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) throw std::runtime_error(std::string("cannot open ") + path);
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, 65536> chunk{};
  int got = 0;
  while ((got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    data.insert(data.end(), chunk.begin(), chunk.begin() + got);
  }
  gzclose(file);
  return data;
}

// Reads the integers of one PCF table, in the byte order its format names.
struct Reader {
  const std::vector<std::uint8_t>& data;
  std::size_t position = 0;
  bool big_endian = false;

  std::uint32_t unsigned_of(int bytes) {
    if (position + static_cast<std::size_t>(bytes) > data.size()) throw std::runtime_error("truncated font");
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const std::uint32_t byte = data[position + static_cast<std::size_t>(i)];
      value |= big_endian ? byte << (8 * (bytes - 1 - i)) : byte << (8 * i);
    }
    position += static_cast<std::size_t>(bytes);
    return value;
  }
  std::int32_t int32() { return static_cast<std::int32_t>(unsigned_of(4)); }
  std::int16_t int16() { return static_cast<std::int16_t>(unsigned_of(2)); }
  std::uint8_t byte() { return static_cast<std::uint8_t>(unsigned_of(1)); }
  std::uint32_t format() {  // the format word itself is always little-endian
    big_endian = false;
    const std::uint32_t value = unsigned_of(4);
    big_endian = (value & 4u) != 0;
    return value;
  }
};

struct Metric {
  int left = 0, right = 0, width = 0, ascent = 0, descent = 0;
};

using Glyph = std::array<std::uint8_t, 16>;

std::map<std::uint32_t, std::size_t> table_offsets(const std::vector<std::uint8_t>& data) {
  Reader header{data};
  if (header.unsigned_of(4) != 0x70636601u) throw std::runtime_error("not a PCF font");
  const std::int32_t tables = header.int32();
  std::map<std::uint32_t, std::size_t> offsets;
  for (int i = 0; i < tables; ++i) {
    const std::uint32_t type = header.unsigned_of(4);
    header.unsigned_of(4);  // format, repeated inside the table
    header.unsigned_of(4);  // size
    offsets[type] = header.unsigned_of(4);
  }
  return offsets;
}

std::vector<Glyph> load_glyphs(const std::vector<std::uint8_t>& data, std::map<char32_t, std::size_t>& by_character) {
  const auto offsets = table_offsets(data);
  auto table = [&](std::uint32_t type) {
    const auto found = offsets.find(type);
    if (found == offsets.end()) throw std::runtime_error("font lacks a table");
    return Reader{data, found->second};
  };

  Reader accelerators = table(offsets.count(kBdfAccelerators) != 0 ? kBdfAccelerators : kAccelerators);
  accelerators.format();
  for (int i = 0; i < 8; ++i) accelerators.byte();
  const int font_ascent = accelerators.int32();
  const int font_descent = accelerators.int32();
  if (font_ascent + font_descent != 16) throw std::runtime_error("not a 16-pixel font");

  Reader metrics = table(kMetrics);
  const bool compressed = (metrics.format() & kCompressedMetrics) != 0;
  const int glyph_count = compressed ? metrics.int16() : metrics.int32();
  std::vector<Metric> glyph_metrics(static_cast<std::size_t>(glyph_count));
  for (Metric& metric : glyph_metrics) {
    if (compressed) {
      metric.left = metrics.byte() - 0x80;
      metric.right = metrics.byte() - 0x80;
      metric.width = metrics.byte() - 0x80;
      metric.ascent = metrics.byte() - 0x80;
      metric.descent = metrics.byte() - 0x80;
    } else {
      metric.left = metrics.int16();
      metric.right = metrics.int16();
      metric.width = metrics.int16();
      metric.ascent = metrics.int16();
      metric.descent = metrics.int16();
      metrics.int16();
    }
  }

  Reader bitmaps = table(kBitmaps);
  const std::uint32_t bitmap_format = bitmaps.format();
  const bool most_significant_bit_first = (bitmap_format & 8u) != 0;
  const int row_padding = 1 << (bitmap_format & 3u);
  if (bitmaps.int32() != glyph_count) throw std::runtime_error("bitmap count differs from metrics");
  std::vector<std::size_t> bitmap_offsets(static_cast<std::size_t>(glyph_count));
  for (std::size_t& offset : bitmap_offsets) offset = static_cast<std::size_t>(bitmaps.int32());
  for (int i = 0; i < 4; ++i) bitmaps.int32();
  const std::size_t bitmap_data = bitmaps.position;

  std::vector<Glyph> glyphs(static_cast<std::size_t>(glyph_count));
  for (std::size_t g = 0; g < glyphs.size(); ++g) {
    const Metric& metric = glyph_metrics[g];
    const int width = metric.right - metric.left;
    const int height = metric.ascent + metric.descent;
    const int row_bytes = ((width + 7) / 8 + row_padding - 1) / row_padding * row_padding;
    for (int row = 0; row < height; ++row) {
      const int cell_row = font_ascent - metric.ascent + row;
      for (int column = 0; column < width; ++column) {
        const std::size_t at = bitmap_data + bitmap_offsets[g] + static_cast<std::size_t>(row * row_bytes + column / 8);
        const int bit = most_significant_bit_first ? 7 - column % 8 : column % 8;
        const int cell_column = metric.left + column;
        if (((data.at(at) >> bit) & 1) != 0 && cell_row >= 0 && cell_row < 16 && cell_column >= 0 && cell_column < 8) {
          glyphs[g][static_cast<std::size_t>(cell_row)] |= static_cast<std::uint8_t>(0x80u >> cell_column);
        }
      }
    }
  }

  Reader encodings = table(kEncodings);
  encodings.format();
  const int first_low = encodings.int16(), last_low = encodings.int16();
  const int first_high = encodings.int16(), last_high = encodings.int16();
  encodings.int16();  // default character
  for (int high = first_high; high <= last_high; ++high) {
    for (int low = first_low; low <= last_low; ++low) {
      const auto index = static_cast<std::uint16_t>(encodings.int16());
      if (index != 0xFFFF) by_character[static_cast<char32_t>(high * 256 + low)] = index;
    }
  }
  return glyphs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: convert_font FONT.pcf.gz > font_8x16.cpp\n");
    return 2;
  }
  try {
    std::map<char32_t, std::size_t> by_character;
    const std::vector<Glyph> glyphs = load_glyphs(read_gzip(argv[1]), by_character);
    std::printf("// Generated by tools/font/convert_font from Terminus Font 8x16 (ter-u16n);\n");
    std::printf("// SIL Open Font License 1.1, see font_8x16.LICENSE. Do not edit.\n");
    std::printf("#include \"services/font.h\"\n\nnamespace polvane {\n\n");
    std::printf("const std::array<Glyph8x16, 256> kFont8x16 = {{\n");
    for (int code = 0; code < 256; ++code) {
      const char32_t character = polvane::code_page_437_to_unicode(static_cast<std::uint8_t>(code));
      Glyph glyph{};
      if (code != 0 && code != 32 && code != 255) {
        const auto found = by_character.find(character);
        if (found == by_character.end()) {
          std::fprintf(stderr, "font has no glyph for U+%04X (byte %d)\n", static_cast<unsigned>(character), code);
          return 1;
        }
        glyph = glyphs[found->second];
      }
      std::printf("    {{");
      for (std::size_t row = 0; row < 16; ++row) std::printf("0x%02X%s", glyph[row], row < 15 ? ", " : "");
      std::printf("}},  // %d\n", code);
    }
    std::printf("}};\n\n}  // namespace polvane\n");
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "convert_font: %s\n", failure.what());
    return 1;
  }
  return 0;
}
