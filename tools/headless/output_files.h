// The recorder's files: each written whole or not at all, so a full disk or
// a vanished folder is an error with its reason, never a short file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace polvane {

// A file written piece by piece. The first failure is kept and told at the
// close, which is checked too.
struct OutputFile {
  std::FILE* file = nullptr;
  std::string path;
  int failure = 0;  // errno of the first failed write
};

bool open_output(OutputFile& out, const std::string& path, std::string& error);
void append_output(OutputFile& out, std::string_view text);
// Closes the file; on any failure since the open removes it and gives the reason.
bool close_output(OutputFile& out, std::string& error);
// Closes and removes a file left unfinished.
void discard_output(OutputFile& out);

// Writes `text` to `path`, checked up to its close; on failure removes what
// was written and gives the reason.
bool write_text_file(const std::string& path, std::string_view text, std::string& error);

// `NAME.png` and `NAME.txt` (the screen read back as text) in `folder`.
bool write_picture(const std::string& folder, const std::string& name, const Surface& surface, std::string& error);

// `text` as it may be shown on a terminal: controls and bytes outside
// printable ASCII become \xNN escapes.
std::string printable(std::string_view text);

}  // namespace polvane
