// Files that grow past a size: a full disk, for one process.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace polvane::testing {

inline void on_file_too_large(int) {}

// Writes past `bytes` fail (with EFBIG rather than the signal's default, which ends the process).
struct FileSizeLimit {
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    saved_handler = signal(SIGXFSZ, on_file_too_large);
    rlimit limited = saved;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, saved_handler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  rlimit saved{};
  void (*saved_handler)(int) = nullptr;
};

}  // namespace polvane::testing
