#include "tools/headless/output_files.h"

#include <cstdio>

#include "platform/png_writer.h"
#include "platform/text/screen_text.h"

namespace polvane {

bool write_picture(const std::string& folder, const std::string& name, const Surface& surface, std::string& error) {
  const std::string stem = folder + "/" + name;
  return write_png(stem + ".png", surface, error) && write_text_file(stem + ".txt", screen_text(surface), error);
}

std::string printable(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    }
  }
  return shown;
}

}  // namespace polvane
