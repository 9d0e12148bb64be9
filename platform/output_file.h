// Files written whole or not at all: a full disk or a vanished folder is an
// error with its reason, never a short file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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

}  // namespace polvane
