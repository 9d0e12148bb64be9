/*
 * Writes files through C stdio and reports failure once, at the end. An output is opened, appended
 * to as often as needed, then either closed or discarded. Appends only record the first error;
 * close_output turns it into a result and a message, and removes the file.
 */
#include "platform/output_file.h"

#include <cerrno>
#include <cstring>

namespace polvane {

bool open_output(OutputFile& out, const std::string& path, std::string& error) {
  // Mode wb empties a file already at this path, so its old content is lost even if a later write
  // fails.
  out = {std::fopen(path.c_str(), "wb"), path, 0};
  if (out.file != nullptr) return true;
  error = "cannot write " + path + ": " + std::strerror(errno);
  return false;
}

void append_output(OutputFile& out, std::string_view text) {
  if (out.failure != 0 || out.file == nullptr) return;
  // EIO stands in for an errno of 0, because a failure of 0 means all went well.
  if (std::fwrite(text.data(), 1, text.size(), out.file) != text.size()) out.failure = errno != 0 ? errno : EIO;
}

bool close_output(OutputFile& out, std::string& error) {
  if (out.file == nullptr) return out.failure == 0;
  // The close is where a full disk shows: the data was only buffered so far.
  if (std::fclose(out.file) != 0 && out.failure == 0) out.failure = errno != 0 ? errno : EIO;
  // fclose ends the stream even when it fails, so the pointer must go; a discard_output after this
  // does nothing.
  out.file = nullptr;
  if (out.failure == 0) return true;
  std::remove(out.path.c_str());
  error = "cannot write " + out.path + ": " + std::strerror(out.failure);
  return false;
}

void discard_output(OutputFile& out) {
  if (out.file == nullptr) return;
  std::fclose(out.file);
  out.file = nullptr;
  std::remove(out.path.c_str());
}

bool write_text_file(const std::string& path, std::string_view text, std::string& error) {
  OutputFile out;
  if (!open_output(out, path, error)) return false;
  // Needs no check here: close_output reports a failed append.
  append_output(out, text);
  return close_output(out, error);
}

}  // namespace polvane
