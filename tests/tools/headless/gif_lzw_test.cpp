// The LZW coder against a plain one written from the GIF format's own
// description, and its frames read back by giflib's decoder.
#include "tools/headless/gif_lzw.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace polvane {
namespace {

using Pixels = std::vector<std::uint8_t>;

// Greedy LZW with a table of whole strings: a code for each string seen, the
// codes one bit wider each time the decoder's table reaches a power of two,
// the table cleared when its last code is given.
Pixels naive_lzw(const Pixels& pixels, int min_code_bits) {
  const unsigned clear_code = 1u << min_code_bits;
  std::map<std::string, unsigned> table;
  unsigned next_code = 0;
  int code_bits = 0;
  Pixels bytes;
  std::uint64_t waiting = 0;
  int waiting_bits = 0;
  auto put = [&](unsigned code) {
    for (int bit = 0; bit < code_bits; ++bit) {
      waiting |= static_cast<std::uint64_t>((code >> bit) & 1u) << waiting_bits;
      if (++waiting_bits == 8) {
        bytes.push_back(static_cast<std::uint8_t>(waiting));
        waiting = 0;
        waiting_bits = 0;
      }
    }
  };
  auto reset = [&] {
    table.clear();
    for (unsigned colour = 0; colour < clear_code; ++colour) table[std::string(1, static_cast<char>(colour))] = colour;
    next_code = clear_code + 2;
    code_bits = min_code_bits + 1;
  };
  code_bits = min_code_bits + 1;
  put(clear_code);
  reset();
  std::string string(1, static_cast<char>(pixels[0]));
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const std::string longer = string + static_cast<char>(pixels[i]);
    if (table.count(longer) != 0) {
      string = longer;
      continue;
    }
    put(table[string]);
    table[longer] = next_code++;
    if (next_code - 1 == (1u << code_bits) && code_bits < 12) ++code_bits;
    if (next_code == 4096) {
      put(clear_code);
      reset();
    }
    string = std::string(1, static_cast<char>(pixels[i]));
  }
  put(table[string]);
  put(clear_code + 1);
  if (waiting_bits > 0) bytes.push_back(static_cast<std::uint8_t>(waiting));
  return bytes;
}

void add_16_bits(Pixels& file, int value) {
  file.push_back(static_cast<std::uint8_t>(value & 0xFF));
  file.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A GIF of one `width` by `height` image of the coded bits, with a grey
// ramp of 2^min_code_bits colours as its table.
Pixels gif_file(const Pixels& bits, int width, int height, int min_code_bits) {
  Pixels file = {'G', 'I', 'F', '8', '7', 'a'};
  add_16_bits(file, width);
  add_16_bits(file, height);
  file.push_back(static_cast<std::uint8_t>(0x80 | (min_code_bits - 1)));
  file.push_back(0);
  file.push_back(0);
  for (int colour = 0; colour < 1 << min_code_bits; ++colour)
    file.insert(file.end(), 3, static_cast<std::uint8_t>(colour));
  file.push_back(',');
  add_16_bits(file, 0);
  add_16_bits(file, 0);
  add_16_bits(file, width);
  add_16_bits(file, height);
  file.push_back(0);
  file.push_back(static_cast<std::uint8_t>(min_code_bits));
  for (std::size_t from = 0; from < bits.size(); from += 255) {
    const std::size_t count = std::min<std::size_t>(255, bits.size() - from);
    file.push_back(static_cast<std::uint8_t>(count));
    file.insert(file.end(), bits.begin() + static_cast<std::ptrdiff_t>(from),
                bits.begin() + static_cast<std::ptrdiff_t>(from + count));
  }
  file.push_back(0);
  file.push_back(';');
  return file;
}

struct Reading {
  const Pixels* file;
  std::size_t at = 0;
};

int read_from_memory(GifFileType* gif, GifByteType* into, int wanted) {
  auto& reading = *static_cast<Reading*>(gif->UserData);
  const std::size_t count = std::min(static_cast<std::size_t>(wanted), reading.file->size() - reading.at);
  std::memcpy(into, reading.file->data() + reading.at, count);
  reading.at += count;
  return static_cast<int>(count);
}

// The pixels giflib reads from the file, or the reason it cannot.
std::string decode(const Pixels& file, Pixels& pixels) {
  Reading reading{&file};
  int code = 0;
  GifFileType* gif = DGifOpen(&reading, read_from_memory, &code);
  if (gif == nullptr) return GifErrorString(code);
  std::string error;
  if (DGifSlurp(gif) != GIF_OK) {
    error = GifErrorString(gif->Error);
  } else {
    const GifImageDesc& image = gif->SavedImages[0].ImageDesc;
    const GifByteType* raster = gif->SavedImages[0].RasterBits;
    pixels.assign(raster, raster + image.Width * image.Height);
  }
  DGifCloseFile(gif, &code);
  return error;
}

std::uint32_t next_random(std::uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

Pixels noise(std::size_t count, int min_code_bits, std::uint32_t seed) {
  Pixels pixels(count);
  for (std::uint8_t& pixel : pixels) pixel = static_cast<std::uint8_t>(next_random(seed) % (1u << min_code_bits));
  return pixels;
}

// Runs of a colour, each up to `longest` pixels.
Pixels runs(std::size_t count, int min_code_bits, std::size_t longest, std::uint32_t seed) {
  Pixels pixels;
  while (pixels.size() < count) {
    const auto colour = static_cast<std::uint8_t>(next_random(seed) % (1u << min_code_bits));
    const std::size_t length = std::min(count - pixels.size(), 1 + next_random(seed) % longest);
    pixels.insert(pixels.end(), length, colour);
  }
  return pixels;
}

TEST(GifLzw, CodesEveryShortFrameAsThePlainCoderDoes) {
  LzwCoder coder;
  // Every frame of up to 8 pixels in 4 colours: each way a run can start,
  // stop and give way to a mixed string.
  for (std::size_t length = 1; length <= 8; ++length) {
    Pixels pixels(length, 0);
    for (;;) {
      lzw_code(coder, pixels, 2);
      ASSERT_EQ(coder.bits, naive_lzw(pixels, 2)) << "length " << length;
      std::size_t digit = 0;
      while (digit < length && ++pixels[digit] == 4) pixels[digit++] = 0;
      if (digit == length) break;
    }
  }
}

TEST(GifLzw, FramesComeBackThroughGiflib) {
  struct Case {
    std::string name;
    Pixels pixels;
    int width;
    int min_code_bits;
    bool against_plain_coder;  // too long for it otherwise
  };
  std::vector<Case> cases = {
      {"one pixel", {3}, 1, 2, true},
      {"one pixel of the last of 256 colours", {255}, 1, 8, true},
      {"noise, many times the table", noise(200'000, 8, 1), 1000, 8, false},
      {"noise of the screen's 16 colours", noise(307'200, 4, 2), 640, 4, false},
      {"runs up to 40, many times the table", runs(300'000, 4, 40, 3), 600, 4, false},
      {"runs up to 2000", runs(400'000, 3, 2000, 4), 800, 3, false},
      {"runs and single pixels, shorter than a table", runs(20'000, 4, 3, 5), 400, 4, true},
      // The string of one colour grows a pixel a code: 4094 codes take
      // about 8.4 million pixels, and the last run then starts afresh.
      {"one colour until the table fills", Pixels(3000 * 3000, 1), 3000, 2, false},
  };
  // The codes widen at each power of two; frames of every length up to
  // 1500 pixels end on each side of each, and of the table's growth to it.
  const Pixels long_noise = noise(1500, 2, 6);
  for (std::size_t length = 1; length <= long_noise.size(); ++length) {
    cases.push_back({"the first " + std::to_string(length) + " of the noise",
                     Pixels(long_noise.begin(), long_noise.begin() + static_cast<std::ptrdiff_t>(length)),
                     static_cast<int>(length), 2, length % 50 == 0});
  }
  LzwCoder coder;
  for (const Case& c : cases) {
    lzw_code(coder, c.pixels, c.min_code_bits);
    if (c.against_plain_coder) {
      ASSERT_EQ(coder.bits, naive_lzw(c.pixels, c.min_code_bits)) << c.name;
    }
    const int height = static_cast<int>(c.pixels.size()) / c.width;
    ASSERT_EQ(static_cast<std::size_t>(c.width * height), c.pixels.size()) << c.name;
    Pixels decoded;
    ASSERT_EQ(decode(gif_file(coder.bits, c.width, height, c.min_code_bits), decoded), "") << c.name;
    ASSERT_TRUE(decoded == c.pixels) << c.name;
  }
}

}  // namespace
}  // namespace polvane
