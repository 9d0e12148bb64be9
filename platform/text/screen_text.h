// Reading the screen back as text: from its pixels alone, as a picture
// shows it, or from what its console printed, as a screen reader says it.
#pragma once

#include <string>

#include "platform/platform.h"

namespace polvane {

// 30 lines of 80 cells, UTF-8, each ending in a line feed, trailing blanks
// trimmed. A cell whose pixels are one glyph in one colour on colour 0 reads
// as that glyph's character, an all-0 cell as a blank, any other as U+FFFD.
std::string screen_text(const Surface& surface);

// The same lines from the surface's printed text, whatever was drawn over
// it since: each cell's character, a cell with 0 as a blank.
std::string printed_text(const Surface& surface);

}  // namespace polvane
