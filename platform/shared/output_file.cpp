#include "platform/shared/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>

namespace polvane {
namespace {

// Names beside an output already taken, by another run writing the same
// output, say, before giving up.
constexpr int kNamesToTry = 100;

// O_EXCL: never an existing file, nor through a link, dangling or not.
constexpr int kCreateNew = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
constexpr mode_t kAnyoneMayRead = 0666;  // less the umask, as for any new file

// What ends the name a file has while it is written, before the process's id
// and the attempt: a run killed outright leaves that file behind, and the
// next one in its folder knows it by this and by a process that is gone.
constexpr std::string_view kUnfinishedMark = ".part-";

std::string failure_message(const std::string& path, int code) {
  return "cannot write " + path + ": " + std::strerror(code);
}

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something";
}

int keep_created(CreatedFile& created, const std::string& path, int descriptor) {
  struct stat info {};
  ::fstat(descriptor, &info);
  created = {path, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return descriptor;
}

// The stream over a file just created; a descriptor of -1 is a failure told already.
bool open_stream(OutputFile& out, int descriptor, std::string& error) {
  if (descriptor < 0) return false;
  out.file = ::fdopen(descriptor, "wb");
  if (out.file != nullptr) return true;
  out.failure = errno;
  ::close(descriptor);
  remove_created(out.written);
  error = failure_message(out.path, out.failure);
  return false;
}

// The hidden name the file at `name` is written under, cut short where the
// folder's longest name would not hold it all: the mark and the id are kept.
std::string unfinished_name(const std::string& name, const std::string& folder, int attempt) {
  const std::string ending = std::string(kUnfinishedMark) + std::to_string(::getpid()) + "-" + std::to_string(attempt);
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t room = (longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX) - 1 - ending.size();
  return "." + name.substr(0, room) + ending;
}

// The process that wrote a file left unfinished, if `name` is such a file's.
std::optional<pid_t> writer_of_unfinished(std::string_view name) {
  const std::size_t mark = name.rfind(kUnfinishedMark);
  if (name.empty() || name.front() != '.' || mark == std::string_view::npos) return std::nullopt;
  const std::string_view ending = name.substr(mark + kUnfinishedMark.size());
  const std::size_t dash = ending.find('-');
  const auto all_digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (dash == std::string_view::npos || dash > 9 || !all_digits(ending.substr(0, dash)) ||
      !all_digits(ending.substr(dash + 1))) {
    return std::nullopt;
  }
  return static_cast<pid_t>(std::stol(std::string(ending.substr(0, dash))));
}

// Whether following the link at `path` passes through a process's own
// file, as /dev/stdout does through /proc/self/fd/1: the link then stands for
// that process's stream, whatever file the stream is open on.
bool leads_through_a_process(const std::string& path) {
  std::filesystem::path at = path;
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code failed;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, failed))) return false;
    std::filesystem::path target = std::filesystem::read_symlink(at, failed);
    if (failed) return false;
    if (target.is_relative()) target = at.parent_path() / target;
    target = target.lexically_normal();
    if (target.string().starts_with("/proc/")) return true;
    at = target;
  }
  return false;
}

}  // namespace

bool check_output_name(const std::string& path, std::string& error) {
  struct stat info {};
  // Nothing there, or nothing to see: the creation then tells what is wrong.
  if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return true;
  if (!S_ISLNK(info.st_mode)) {
    error = "cannot write " + path + ": it is " + kind_of(info.st_mode) + ", not a regular file";
    return false;
  }
  // A link to a file, or to nothing, is replaced. One to anything else, as
  // /dev/stdout is, stands for that thing, and replacing it would take it
  // from everyone who writes to it.
  if (leads_through_a_process(path)) {
    error = "cannot write " + path + ": it is a link to a process's open file, not to a regular file";
    return false;
  }
  if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return true;
  error = "cannot write " + path + ": it is a link to " + kind_of(info.st_mode) + ", not to a regular file";
  return false;
}

void remove_unfinished_files(const std::string& folder) {
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) return;
  while (const dirent* entry = ::readdir(entries)) {
    const std::optional<pid_t> writer = writer_of_unfinished(entry->d_name);
    // A process of that id that cannot be signalled is someone else's, still there.
    if (!writer || *writer == ::getpid() || ::kill(*writer, 0) == 0 || errno != ESRCH) continue;
    struct stat info {};
    if (::fstatat(::dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == ::geteuid()) {
      ::unlinkat(::dirfd(entries), entry->d_name, 0);
    }
  }
  ::closedir(entries);
}

int create_beside(CreatedFile& created, const std::string& path, std::string& error) {
  const std::filesystem::path final_path(path);
  const std::string name = final_path.filename().string();
  if (name.empty() || name == "." || name == "..") {
    error = "cannot write " + path + ": it names no file";
    return -1;
  }
  const std::string folder = final_path.parent_path().empty() ? "." : final_path.parent_path().string();
  for (int attempt = 0; attempt < kNamesToTry; ++attempt) {
    const std::string own_path = (final_path.parent_path() / unfinished_name(name, folder, attempt)).string();
    const int descriptor = ::open(own_path.c_str(), kCreateNew, kAnyoneMayRead);
    if (descriptor >= 0) return keep_created(created, own_path, descriptor);
    if (errno != EEXIST) break;
  }
  error = failure_message(path, errno);
  return -1;
}

bool move_into_place(CreatedFile& created, const std::string& path, std::string& error) {
  if (::rename(created.path.c_str(), path.c_str()) == 0) {
    created = {};
    return true;
  }
  const int code = errno;
  remove_created(created);
  error = failure_message(path, code);
  return false;
}

void remove_created(CreatedFile& created) {
  struct stat info {};
  if (!created.path.empty() && ::lstat(created.path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uint64_t>(info.st_dev) == created.device &&
      static_cast<std::uint64_t>(info.st_ino) == created.inode) {
    ::unlink(created.path.c_str());
  }
  created = {};
}

bool open_output(OutputFile& out, const std::string& path, std::string& error) {
  out = {nullptr, path, {}, 0};
  if (!check_output_name(path, error)) return false;
  return open_stream(out, create_beside(out.written, path, error), error);
}

bool open_new_output(OutputFile& out, const std::string& path, std::string& error) {
  out = {nullptr, path, {}, 0};
  const int descriptor = ::open(path.c_str(), kCreateNew, kAnyoneMayRead);
  if (descriptor < 0) {
    out.failure = errno;
    error = failure_message(path, out.failure);
    return false;
  }
  return open_stream(out, keep_created(out.written, path, descriptor), error);
}

void append_output(OutputFile& out, std::string_view text) {
  if (out.failure != 0 || out.file == nullptr) return;
  if (std::fwrite(text.data(), 1, text.size(), out.file) != text.size()) out.failure = errno != 0 ? errno : EIO;
}

bool close_output(OutputFile& out, std::string& error) {
  if (out.file == nullptr) return out.failure == 0;
  // The close is where a full disk shows: the data was only buffered so far.
  if (std::fclose(out.file) != 0 && out.failure == 0) out.failure = errno != 0 ? errno : EIO;
  out.file = nullptr;
  if (out.failure != 0) {
    remove_created(out.written);
    error = failure_message(out.path, out.failure);
    return false;
  }
  if (out.written.path == out.path) {  // written at its name from the start
    out.written = {};
    return true;
  }
  return move_into_place(out.written, out.path, error);
}

void discard_output(OutputFile& out) {
  if (out.file == nullptr) return;
  std::fclose(out.file);
  out.file = nullptr;
  remove_created(out.written);
}

bool write_text_file(const std::string& path, std::string_view text, std::string& error) {
  OutputFile out;
  if (!open_output(out, path, error)) return false;
  append_output(out, text);
  return close_output(out, error);
}

}  // namespace polvane
