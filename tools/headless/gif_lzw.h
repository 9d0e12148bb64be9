// The LZW coding of a GIF frame's pixels, written here rather than left to
// giflib so that a frame can be coded as the movie chooses (some pixels
// transparent, some not) and so that long runs of one colour, which most
// frames are, cost little more than reading them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace polvane {

inline constexpr int kLzwLongestCodeBits = 12;
inline constexpr unsigned kLzwTableSize = 1u << kLzwLongestCodeBits;

// The coder's tables and output, kept between frames so that none allocates.
struct LzwCoder {
  std::vector<std::uint16_t> child;        // [code * colours + colour]: the longer string's code, 0 for none
  std::vector<std::uint16_t> run_code;     // [colour * kLzwTableSize + n]: the code of n pixels of that colour
  std::vector<std::uint16_t> longest_run;  // [colour]: the longest such string in the table
  std::vector<std::uint8_t> bits;          // the coded frame, without the GIF's sub-block lengths
};

// Codes `pixels`, each below 2^min_code_bits (2 to 8), into `coder.bits`,
// from the first clear code to the end code. `pixels` is not empty. The
// table is cleared whenever it fills, as every decoder expects.
void lzw_code(LzwCoder& coder, std::span<const std::uint8_t> pixels, int min_code_bits);

}  // namespace polvane
