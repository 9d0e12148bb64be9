// Reading the screen back as text, from its pixels alone.
#pragma once

#include <string>

#include "platform/platform.h"

namespace polvane {

// 30 lines of 80 cells, UTF-8, each ending in a line feed, trailing blanks
// trimmed. A cell whose pixels are one glyph in one colour on colour 0 reads
// as that glyph's character, an all-0 cell as a blank, any other as U+FFFD.
std::string screen_text(const Surface& surface);

}  // namespace polvane
