#include "tools/headless/gif_lzw.h"

#include <algorithm>
#include <cstddef>

namespace polvane {
namespace {

// Codes go out least significant bit first, as GIF packs them.
struct BitWriter {
  std::vector<std::uint8_t>& out;
  std::uint64_t waiting = 0;
  int waiting_bits = 0;

  void put(unsigned code, int code_bits) {
    waiting |= static_cast<std::uint64_t>(code) << waiting_bits;
    waiting_bits += code_bits;
    while (waiting_bits >= 8) {
      out.push_back(static_cast<std::uint8_t>(waiting));
      waiting >>= 8;
      waiting_bits -= 8;
    }
  }
  void flush() {
    if (waiting_bits > 0) out.push_back(static_cast<std::uint8_t>(waiting));
  }
};

struct Table {
  LzwCoder& coder;
  BitWriter out;
  int min_code_bits;
  std::size_t colours;
  unsigned clear_code;
  unsigned next_code = 0;
  int code_bits = 0;

  void clear() {
    out.put(clear_code, code_bits);
    // Only the codes given out so far have children to forget.
    std::fill_n(coder.child.begin(), (clear_code + 2) * colours, 0);
    std::fill_n(coder.longest_run.begin(), colours, 1);
    next_code = clear_code + 2;
    code_bits = min_code_bits + 1;
  }

  // Writes the string `prefix`, which `colour` does not extend, and gives
  // the longer string the next code.
  void end_string(unsigned prefix, unsigned colour) {
    out.put(prefix, code_bits);
    coder.child[prefix * colours + colour] = static_cast<std::uint16_t>(next_code);
    std::fill_n(coder.child.begin() + static_cast<std::ptrdiff_t>(next_code * colours), colours, 0);
    std::uint16_t& longest = coder.longest_run[colour];
    std::uint16_t* runs = coder.run_code.data() + colour * kLzwTableSize;
    if (prefix == runs[longest]) runs[++longest] = static_cast<std::uint16_t>(next_code);
    ++next_code;
    // The decoder widens its codes one code later than the table grows.
    if (next_code > (1u << code_bits) && code_bits < kLzwLongestCodeBits) ++code_bits;
    if (next_code == kLzwTableSize) clear();
  }
};

}  // namespace

void lzw_code(LzwCoder& coder, std::span<const std::uint8_t> pixels, int min_code_bits) {
  const auto colours = std::size_t{1} << min_code_bits;
  coder.child.resize(kLzwTableSize * colours);
  coder.run_code.resize(kLzwTableSize * colours);
  coder.longest_run.resize(colours);
  for (std::size_t colour = 0; colour < colours; ++colour) {
    coder.run_code[colour * kLzwTableSize + 1] = static_cast<std::uint16_t>(colour);
  }
  coder.bits.clear();
  Table table{coder, BitWriter{coder.bits}, min_code_bits, colours, static_cast<unsigned>(colours)};
  table.code_bits = min_code_bits + 1;
  table.clear();

  const std::size_t count = pixels.size();
  unsigned prefix = pixels[0];
  std::size_t run = 1;  // the string `prefix` is this many pixels of one colour; 0 if it is mixed
  std::size_t i = 1;
  while (i < count) {
    const unsigned colour = pixels[i];
    if (run > 0 && colour == pixels[i - 1]) {
      // A run goes out as strings of it one pixel longer each time, taken
      // from the table's chain of them without a look-up a pixel.
      std::size_t end = i;
      while (end < count && pixels[end] == colour) ++end;
      std::size_t left = run + (end - i);
      const std::uint16_t* runs = coder.run_code.data() + colour * kLzwTableSize;
      while (left > coder.longest_run[colour]) {
        const std::uint16_t taken = coder.longest_run[colour];
        table.end_string(runs[taken], colour);
        left -= taken;
      }
      prefix = runs[left];
      run = left;
      i = end;
      continue;
    }
    const unsigned longer = coder.child[prefix * colours + colour];
    if (longer != 0) {
      prefix = longer;
      run = 0;
    } else {
      table.end_string(prefix, colour);
      prefix = colour;
      run = 1;
    }
    ++i;
  }
  table.out.put(prefix, table.code_bits);
  table.out.put(table.clear_code + 1, table.code_bits);
  table.out.flush();
}

}  // namespace polvane
