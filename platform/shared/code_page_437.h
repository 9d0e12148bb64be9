// The PC character set (code page 437): each byte's glyph as a Unicode character.
#pragma once

#include <cstdint>
#include <optional>

namespace polvane {

// The Unicode character shown for byte `code` (0 and 255 show as blanks).
char32_t code_page_437_to_unicode(std::uint8_t code);

// The byte whose glyph is `character`, if the PC character set has one.
std::optional<std::uint8_t> unicode_to_code_page_437(char32_t character);

}  // namespace polvane
