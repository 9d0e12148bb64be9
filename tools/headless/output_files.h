// The recorder's pictures, and what its messages may show of outside text.
#pragma once

#include <string>
#include <string_view>

#include "platform/output_file.h"
#include "platform/platform.h"

namespace polvane {

// `NAME.png` and `NAME.txt` (the screen read back as text) in `folder`.
bool write_picture(const std::string& folder, const std::string& name, const Surface& surface, std::string& error);

// `text` as it may be shown on a terminal: controls and bytes outside
// printable ASCII become \xNN escapes.
std::string printable(std::string_view text);

}  // namespace polvane
