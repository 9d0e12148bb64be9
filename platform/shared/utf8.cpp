/*
 * Decodes one character: the lead byte gives the number of continuation bytes and the top bits,
 * and each continuation adds six bits.
 */
#include "platform/shared/utf8.h"

namespace polvane {

std::optional<char32_t> read_utf8(std::string_view text, std::size_t& at, Utf8Reading reading) {
  const bool strict = reading == Utf8Reading::strict;
  const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  const unsigned char lead = byte(at);
  int continuations = 0;
  char32_t value = lead;
  if (lead >= 0xC0 && lead < 0xE0) {
    continuations = 1;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    continuations = 2;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && (lead < 0xF8 || !strict)) {
    continuations = 3;
    value = lead & 0x07u;
  } else if (lead >= 0x80 && strict) {
    return std::nullopt;
  }
  std::size_t next = at + 1;
  for (int i = 0; i < continuations; ++i, ++next) {
    if (next >= text.size() || (byte(next) & 0xC0u) != 0x80u) {
      if (strict) return std::nullopt;
      // `next` stays on the byte that broke the sequence, so the following read begins with it and
      // loses nothing.
      break;
    }
    // For 0xC3 0xA9 the lead leaves 3, and 3 << 6 | 0x29 is 0xE9.
    value = (value << 6) | (byte(next) & 0x3Fu);
  }
  at = next;
  return value;
}

}  // namespace polvane
