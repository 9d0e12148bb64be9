// The 16 colours of the screen, fixed for the whole run, as the PC's colour
// table holds them: 6-bit levels, shown as 8-bit levels 0, 85, 170, 255.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace polvane {

struct Colour6 {
  std::uint8_t red, green, blue;
};

inline constexpr std::array<Colour6, 16> kPalette = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

// 0..63 to 0..255 with the ends exact: 21 -> 85, 42 -> 170, 63 -> 255.
constexpr std::uint8_t to_8_bit(std::uint8_t level) { return static_cast<std::uint8_t>((level * 255 + 31) / 63); }

// The colours as opaque 32-bit pixels, each channel at the bit the host's
// pixel format puts it (alpha always in the top byte).
struct ChannelShifts {
  int red, green, blue;
};
constexpr std::array<std::uint32_t, 16> packed_palette(ChannelShifts shifts) {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = 0xFF00'0000u | static_cast<std::uint32_t>(to_8_bit(kPalette[i].red)) << shifts.red |
                 static_cast<std::uint32_t>(to_8_bit(kPalette[i].green)) << shifts.green |
                 static_cast<std::uint32_t>(to_8_bit(kPalette[i].blue)) << shifts.blue;
  }
  return colours;
}

}  // namespace polvane
