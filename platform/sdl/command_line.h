// The desktop programs' command line, read the GNU way: long options, with
// their values after '=' or as the next argument, any unambiguous prefix of
// a name, and "--" to end the options. Nothing here needs a display, so
// --help and --version answer before any window is thought of.
#pragma once

#include <string>
#include <string_view>

#include "platform/sdl/window_options.h"

namespace polvane {

enum class CommandLineAction { run, show_help, show_version, usage_error };

struct CommandLine {
  CommandLineAction action = CommandLineAction::run;
  WindowOptions window;
  int pace = 0;       // the run's: at most so many passes a second; 0: as fast as the machine allows
  std::string error;  // for a usage error: the one line that says why, starting with the program's name
};

// The exit status for a wrong command line.
inline constexpr int kUsageErrorStatus = 2;

// Reads argv[1] onwards; `program` is the name the messages give.
CommandLine parse_command_line(std::string_view program, int argc, const char* const* argv);

// What --help prints, and a usage error prints after its message.
std::string usage_text(std::string_view program);

// What --version prints: the name and the project's version, one line.
std::string version_text(std::string_view program);

}  // namespace polvane
