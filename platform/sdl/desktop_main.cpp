// The desktop program: the program on an SDL2 window.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/sdl/command_line.h"
#include "platform/sdl/report_box.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/shared/exit_status.h"
#include "platform/shared/standard_output.h"

int main(int argc, char** argv) {
  const char* name = polvane::this_program() == polvane::Program::polvane ? "polvane" : "polvane386";
  // A line for a terminal that is gone, a pipe no one reads, is lost, and the
  // program goes on to its own end, its report box included.
  std::signal(SIGPIPE, SIG_IGN);
  // Answered before SDL is touched: none of it needs a display.
  const polvane::CommandLine command = polvane::parse_command_line(name, argc, argv);
  switch (command.action) {
    case polvane::CommandLineAction::show_help:
      return polvane::print_to_standard_output(name, polvane::usage_text(name));
    case polvane::CommandLineAction::show_version:
      return polvane::print_to_standard_output(name, polvane::version_text(name));
    case polvane::CommandLineAction::usage_error:
      std::fprintf(stderr, "%s\n%s", command.error.c_str(), polvane::usage_text(name).c_str());
      return polvane::kUsageErrorStatus;
    case polvane::CommandLineAction::run: break;
  }
  polvane::SdlPlatform platform(name, command.window, command.pace);
  const int status = platform.run([](polvane::Platform& host) {
    auto machine = std::make_unique<polvane::Machine>(host);
    return polvane::run_program(*machine);
  });
  // With no terminal to read it, a report comes in a box too, with what its number means.
  if (!platform.terminal_lines().empty() && polvane::report_box_wanted()) {
    std::vector<std::string> lines = platform.terminal_lines();
    if (const auto words = polvane::error_status_words(status)) {
      lines.push_back("");
      lines.push_back(std::to_string(status) + ": " + words->name + ", " + words->cause);
    }
    polvane::show_report_box(name, lines);
  }
  return status;
}
