#include "tools/headless/output_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/png_writer.h"
#include "tools/headless/screen_text.h"

namespace polvane {

bool write_text_file(const std::string& path, std::string_view text, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  int reason = written ? 0 : errno;
  // The close is where a full disk shows: the data was only buffered so far.
  if (std::fclose(file) != 0 && reason == 0) reason = errno != 0 ? errno : EIO;
  if (!written && reason == 0) reason = EIO;
  if (reason == 0) return true;
  std::remove(path.c_str());
  error = "cannot write " + path + ": " + std::strerror(reason);
  return false;
}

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
