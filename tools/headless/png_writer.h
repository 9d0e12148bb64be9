// Pictures of the screen: 640 x 480 PNG files in the exact palette.
#pragma once

#include <string>

#include "platform/platform.h"

namespace polvane {

// Writes `surface` to `path`; false, with the reason, if it cannot.
bool write_png(const std::string& path, const Surface& surface, std::string& error);

}  // namespace polvane
