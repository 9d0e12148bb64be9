// polvane-headless: one name for the recorders of both programs. Each program
// keeps its own behaviour in its own recorder; this front starts the one that
// --program names, with the same arguments. It looks in its own folder first,
// where the build puts them, then in the installed libexec folder, found
// relative to its own so an installed tree can be moved.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/headless/usage.h"

int main(int argc, char** argv) {
  std::string program;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--program") == 0) program = argv[i + 1];
  }
  if (program != "polvane" && program != "polvane386") {
    std::fprintf(stderr, "polvane-headless: --program polvane|polvane386 is required\n%s", polvane::kRecorderUsage);
    return 2;
  }
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::path(argv[0]).parent_path() : self.parent_path();
  const std::string name = "polvane-headless-" + program;
  const std::filesystem::path recorders[] = {folder / name,
                                             (folder / POLVANE_RECORDER_FOLDER / name).lexically_normal()};
  std::vector<char*> arguments(argv, argv + argc);
  arguments.push_back(nullptr);
  for (const std::filesystem::path& recorder : recorders) {
    arguments[0] = const_cast<char*>(recorder.c_str());
    execv(recorder.c_str(), arguments.data());
    if (errno != ENOENT) {  // there, but it would not start: say so rather than look on
      std::fprintf(stderr, "polvane-headless: cannot start %s: %s\n", arguments[0], std::strerror(errno));
      return 2;
    }
  }
  std::fprintf(stderr, "polvane-headless: %s is neither in %s nor in %s\n", name.c_str(),
               recorders[0].parent_path().c_str(), recorders[1].parent_path().c_str());
  return 2;
}
