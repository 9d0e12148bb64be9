// Pictures of the screen: 640 x 480 indexed PNG files in the exact palette,
// the same for a recorded run and a screenshot of the window.
#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/shared/output_file.h"

namespace polvane {

// Writes `surface` to `path`; false, with the reason, if it cannot.
bool write_png(const std::string& path, const Surface& surface, std::string& error);
// Writes `surface` into `out`, just opened, and closes it.
bool write_png(OutputFile& out, const Surface& surface, std::string& error);

}  // namespace polvane
