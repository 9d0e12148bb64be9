// polvane-headless: one name for the recorders of both programs. Each program
// keeps its own behaviour in its own recorder; this front starts the one that
// --program names, with the same arguments. It looks in its own folder first,
// where the build puts them, then in the installed libexec folder, found
// relative to its own so an installed tree can be moved. --help and --version
// it answers itself.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/shared/key_text.h"
#include "platform/shared/pace.h"
#include "platform/shared/standard_output.h"
#include "tools/headless/call_options.h"
#include "tools/headless/usage.h"

namespace {

// What follows the usage line; the defaults and ranges are the recorder's own.
std::string help_text() {
  using std::to_string;
  return "Runs polvane or polvane386 on a machine in memory, with a virtual clock and keys\n"
         "from a script, and writes the pictures the script asks for, a log of what\n"
         "happened and, if asked, a movie. The same script gives the same files.\n"
         "\n"
         "Options:\n"
         "  --program NAME    the program to run, polvane or polvane386; required\n"
         "  --time SECONDS    the time of day the clock starts at (default " +
         to_string(polvane::kTypedRunStartUs / 1'000'000) +
         ", noon)\n"
         "  --script FILE     the script: one step a line\n"
         "  --keys TEXT       the script of the two steps wait and keys TEXT\n"
         "  --out DIR         the folder the files go to (default the current one)\n"
         "  --limit SECONDS   the virtual time the run may take (default " +
         to_string(polvane::kTypedRunLimitUs / 1'000'000) +
         ")\n"
         "  --pace P          at most P passes a second of virtual time, " +
         polvane::pace_range_text() +
         ";\n"
         "                    max, the default: the passes take only their own time\n"
         "  --movie FILE.gif  records the run as an animated GIF\n"
         "  --movie-fps F     frames a second in the passes, " +
         polvane::movie_fps_range_text() + " (default " + to_string(polvane::kDefaultMovieFps) +
         ")\n"
         "  --movie-passes P  passes between two frames in the passes (default " +
         to_string(polvane::kDefaultMoviePasses) +
         ")\n"
         "  --help            show this help and exit\n"
         "  --version         show the name and version and exit\n"
         "\n"
         "Steps: keys TEXT, burst TEXT, wait, passes N, advance SECONDS, snap NAME.\n"
         "In DIR: NAME.png and NAME.txt for each snap, final.png, final.txt, events.log.\n"
         "See polvane-headless(1).\n";
}

// A mistake in the call: the message and the usage, status 2.
int refuse(const std::string& message) {
  std::fprintf(stderr, "polvane-headless: %s\n%s", polvane::printable(message).c_str(), polvane::kRecorderUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // As the recorders: a message into a pipe no one reads fails, and is no signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::string program;
  bool program_given = false;
  std::string mistake;
  std::optional<polvane::CallWord::Kind> answer;  // --help or --version, the first given
  // The recorder reads the rest: here only what picks it, and what it cannot answer.
  for (int i = 1; i < argc; ++i) {
    polvane::CallWord word = polvane::read_call_word(argc, argv, i);
    if (word.kind == polvane::CallWord::Kind::mistake) {
      if (mistake.empty()) mistake = std::move(word.value);
    } else if (word.kind != polvane::CallWord::Kind::option) {
      if (!answer) answer = word.kind;
    } else if (word.option->option == polvane::CallOption::program) {
      if (program_given && mistake.empty()) mistake = "--program is given twice";
      program = std::move(word.value);
      program_given = true;
    }
  }
  if (!mistake.empty()) return refuse(mistake);
  if (answer == polvane::CallWord::Kind::help) {
    return polvane::print_to_standard_output("polvane-headless", std::string(polvane::kRecorderUsage) + help_text());
  }
  if (answer == polvane::CallWord::Kind::version) {
    return polvane::print_to_standard_output("polvane-headless", "polvane-headless " POLVANE_VERSION "\n");
  }
  if (!program_given) return refuse("--program polvane|polvane386 is required");
  if (program != "polvane" && program != "polvane386") {
    return refuse("unknown program '" + program + "': --program takes polvane or polvane386");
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
