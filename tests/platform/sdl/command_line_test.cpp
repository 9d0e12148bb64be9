// The desktop programs' command line, as a person types it.
#include "platform/sdl/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace polvane {
namespace {

// Checks how a list of arguments turns into a CommandLine, and what the usage and version texts
// say. Each table row goes through parse, which puts a path in front as argv[0] and hands the
// program's name over separately, so a message built from the path would be noticed. Accepted rows
// must leave error empty, while refused rows must give usage_error with an exact message. joined
// turns a row back into text, so a failure shows the line that caused it.
CommandLine parse(std::string_view program, const std::vector<const char*>& arguments) {
  std::vector<const char*> argv{"/usr/games/whatever"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return parse_command_line(program, static_cast<int>(argv.size()), argv.data());
}

std::string joined(const std::vector<const char*>& arguments) {
  std::string text;
  for (const char* argument : arguments) text += std::string(argument) + " ";
  return text;
}

// A scale of 0 is what a line without --scale gives. The pace defaults to 0 here, so rows that
// don't mention it also check that it stays 0, the same value that max gives.
struct Case {
  std::vector<const char*> arguments;
  CommandLineAction action;
  bool fullscreen;
  int scale;
  int pace = 0;
};

TEST(CommandLine, ReadsOptions) {
  constexpr auto kRun = CommandLineAction::run, kHelp = CommandLineAction::show_help,
                 kVersion = CommandLineAction::show_version;
  // 08 must be read as decimal 8, not refused as octal. The row with 40 and then max shows that
  // max really sets the pace back to 0 and isn't just skipped.
  const Case cases[] = {
      {{}, kRun, false, 0},
      {{"--fullscreen"}, kRun, true, 0},
      {{"--scale", "3"}, kRun, false, 3},
      {{"--scale=1"}, kRun, false, 1},
      {{"--scale=8", "--fullscreen"}, kRun, true, 8},
      {{"--scale=08"}, kRun, false, 8},
      {{"--scale", "2", "--scale", "5"}, kRun, false, 5},  // the last one counts
      {{"--full", "--sc=4"}, kRun, true, 4},               // an unambiguous prefix names its option
      {{"--fullscreen", "--"}, kRun, true, 0},
      {{"--help"}, kHelp, false, 0},
      {{"--h"}, kHelp, false, 0},
      {{"--version"}, kVersion, false, 0},
      {{"--fullscreen", "--version", "--scale=2"}, kVersion, true, 2},  // once the whole line is read
      {{"--version", "--help"}, kVersion, false, 0},                    // the first of the two
      {{"--pace", "200"}, kRun, false, 0, 200},
      {{"--pace=1", "--pace=100000"}, kRun, false, 0, 100'000},
      {{"--pace=40", "--pace=max"}, kRun, false, 0, 0},  // as fast as it goes, again
      {{"--p", "7", "--scale=2"}, kRun, false, 2, 7},
  };
  for (const Case& c : cases) {
    const CommandLine result = parse("polvane", c.arguments);
    SCOPED_TRACE(joined(c.arguments));
    EXPECT_EQ(result.action, c.action);
    EXPECT_EQ(result.window.fullscreen, c.fullscreen);
    EXPECT_EQ(result.window.scale, c.scale);
    EXPECT_EQ(result.pace, c.pace);
    // Compared with "" and not merely tested for emptiness, so a failure prints the unexpected
    // message.
    EXPECT_EQ(result.error, "");
  }
}

// The expected text leaves out the name and colon, which the loop below puts in front.
struct ErrorCase {
  std::vector<const char*> arguments;
  const char* error;  // after the program's name
};

TEST(CommandLine, RefusesWhatItDoesNotTake) {
  constexpr const char* kScale = "--scale takes a whole number from 1 to 8";
  constexpr const char* kPace = "--pace takes max or passes a second, 1 to 100000";
  // 4294967298 is 2^32 + 2: cut to 32 bits it would become 2 and pass for a valid scale. In
  // "--scale --fullscreen" the second word is taken as the value, so the complaint is about the
  // value and not about a missing one. A shortened --s=0 is still answered with the full option
  // name.
  const ErrorCase cases[] = {
      {{"--foo"}, "unrecognized option '--foo'"},
      {{"--foo=bar"}, "unrecognized option '--foo=bar'"},
      {{"-f"}, "unrecognized option '-f'"},
      {{"---help"}, "unrecognized option '---help'"},
      {{"--=3"}, "unrecognized option '--=3'"},
      {{"--fullscreenx"}, "unrecognized option '--fullscreenx'"},
      {{"--scale"}, "option '--scale' requires an argument"},
      {{"--fullscreen=yes"}, "option '--fullscreen' doesn't allow an argument"},
      {{"--help=me"}, "option '--help' doesn't allow an argument"},
      {{"--scale", "0"}, kScale},
      {{"--scale=9"}, kScale},
      {{"--scale=abc"}, kScale},
      {{"--scale="}, kScale},
      {{"--scale=-2"}, kScale},
      {{"--scale=+2"}, kScale},
      {{"--scale=2.0"}, kScale},
      {{"--scale= 2"}, kScale},
      {{"--scale=4294967298"}, kScale},
      {{"--scale", "--fullscreen"}, kScale},
      {{"--s=0"}, kScale},
      {{"x"}, "unexpected argument 'x'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--fullscreen", "a", "b"}, "unexpected argument 'a'"},
      {{"--", "--help"}, "unexpected argument '--help'"},
      {{"--scale=0", "--help"}, kScale},
      {{"--help", "--scale=0"}, kScale},  // answered only for a line that is right
      {{"--fullscreen", "--version", "--bogus"}, "unrecognized option '--bogus'"},
      {{"--version", "extra"}, "unexpected argument 'extra'"},
      {{"stray", "--help"}, "unexpected argument 'stray'"},
      {{"--pace", "0"}, kPace},
      {{"--pace=100001"}, kPace},
      {{"--pace=fast"}, kPace},
      {{"--pace=MAX"}, kPace},
      {{"--pace="}, kPace},
      {{"--pace"}, "option '--pace' requires an argument"},
  };
  for (const ErrorCase& c : cases) {
    // A different name from the one in ReadsOptions, so a name fixed in the parser would fail
    // here.
    const CommandLine result = parse("polvane386", c.arguments);
    SCOPED_TRACE(joined(c.arguments));
    EXPECT_EQ(result.action, CommandLineAction::usage_error);
    EXPECT_EQ(result.error, std::string("polvane386: ") + c.error);
  }
}

TEST(CommandLine, UsageNamesTheProgramEveryOptionAndTheWindowKeys) {
  for (const char* program : {"polvane", "polvane386"}) {
    SCOPED_TRACE(program);
    const std::string usage = usage_text(program);
    std::istringstream lines(usage);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "Usage: " + std::string(program) + " [--fullscreen] [--scale N] [--pace P]");
    // The newline and two blanks in front make each entry start a line of its own; a mention in
    // the middle of a sentence or in the first line doesn't count.
    for (const char* named : {"\n  --fullscreen ", "\n  --scale N ", "\n  --pace P ", "\n  --help ", "\n  --version ",
                              "\n  Alt+Enter ", "\n  PrtSc "}) {
      EXPECT_NE(usage.find(named), std::string::npos) << named;
    }
    while (std::getline(lines, line)) EXPECT_LE(line.size(), 80u) << line;
    // getline drops the line ends, so the loop above can't tell whether the last one is there.
    EXPECT_EQ(usage.back(), '\n');
  }
}

TEST(CommandLine, VersionIsTheNameAndTheProjectVersion) {
  // The macro must expand to a string literal, because it is joined to its neighbours at compile
  // time.
  EXPECT_EQ(version_text("polvane386"), "polvane386 " POLVANE_PROJECT_VERSION "\n");
}

}  // namespace
}  // namespace polvane
