// Files written whole or not at all: a full disk or a vanished folder is an
// error with its reason, never a short file. An output is written to a file
// created new beside its name and renamed to it once whole, so a reader of
// that name finds the old file or the whole new one, and a symbolic link
// there is replaced itself, never written through.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace polvane {

// A file this process created, so that only it is ever removed, not
// whatever has taken its name since.
struct CreatedFile {
  std::string path;  // "" when there is none
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// False, with the reason, when `path` holds what an output must not replace:
// anything but a regular file or a symbolic link to a regular file or to
// nothing (a folder, a FIFO, a device, a link to one of them).
bool check_output_name(const std::string& path, std::string& error);

// Creates a new file, open for writing, in the folder of `path` under a
// hidden name of its own, however long the name at `path` is (mode 0666
// less the umask). Its descriptor, or -1 with the reason.
int create_beside(CreatedFile& created, const std::string& path, std::string& error);

// Removes from `folder` the files that create_beside made there for
// processes that have gone without finishing them, as one killed outright.
void remove_unfinished_files(const std::string& folder);

// Renames the finished file to `path`; on failure removes it and gives the reason.
bool move_into_place(CreatedFile& created, const std::string& path, std::string& error);

// Removes the file if it is still the one created. Safe to call at any time.
void remove_created(CreatedFile& created);

// A file written piece by piece. The first failure is kept and told at the
// close, which is checked too.
struct OutputFile {
  std::FILE* file = nullptr;
  std::string path;       // the name it has once whole
  CreatedFile written{};  // the file written until then
  int failure = 0;        // errno of the first failure
};

// Opens an output that replaces what is at `path` when it is closed.
bool open_output(OutputFile& out, const std::string& path, std::string& error);
// Opens an output at `path` itself, which must hold nothing, not even a
// dangling link: when it does, `out.failure` is EEXIST.
bool open_new_output(OutputFile& out, const std::string& path, std::string& error);
void append_output(OutputFile& out, std::string_view text);
// Closes the file and gives it its name; on any failure since the open
// removes it and gives the reason.
bool close_output(OutputFile& out, std::string& error);
// Closes and removes a file left unfinished.
void discard_output(OutputFile& out);

// Writes `text` to `path`, checked up to its close; on failure removes what
// was written and gives the reason.
bool write_text_file(const std::string& path, std::string_view text, std::string& error);

}  // namespace polvane
