// polvane-headless: one name for the recorders of both programs. Each program
// keeps its own behaviour in its own recorder; this front starts the one that
// --program names, from the folder it lives in, with the same arguments.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::string program;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--program") == 0) program = argv[i + 1];
  }
  if (program != "polvane" && program != "polvane386") {
    std::fprintf(stderr,
                 "polvane-headless: --program polvane|polvane386 is required\n"
                 "usage: polvane-headless --program polvane|polvane386 [--time SECONDS] "
                 "[--script FILE | --keys TEXT] [--out DIR]\n");
    return 2;
  }
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::path(argv[0]).parent_path() : self.parent_path();
  const std::string recorder = (folder / ("polvane-headless-" + program)).string();
  std::vector<char*> arguments(argv, argv + argc);
  arguments[0] = const_cast<char*>(recorder.c_str());
  arguments.push_back(nullptr);
  execv(recorder.c_str(), arguments.data());
  std::fprintf(stderr, "polvane-headless: cannot start %s: %s\n", recorder.c_str(), std::strerror(errno));
  return 2;
}
