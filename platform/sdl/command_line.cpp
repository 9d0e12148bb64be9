/*
 * Turns the arguments into a CommandLine and makes the help text, both from the one table in
 * known_options. parse_command_line walks the arguments once, looks each name up with find_option,
 * takes its value if it needs one, and stores the checked result. The first wrong option ends the
 * walk with a usage error; a stray argument is only remembered and refused at the end. Nothing is
 * printed here: the caller acts on the returned action and text.
 */
#include "platform/sdl/command_line.h"

#include <charconv>
#include <optional>
#include <vector>

#include "platform/shared/pace.h"

namespace polvane {
namespace {

enum class Option { fullscreen, scale, pace, help, version };
// Decides whether the parser may take the following argument as the option's value.
enum class Value { none, required };

// Every option once: the parser and the help are both made from this table.
struct KnownOption {
  std::string_view name;  // without the leading "--"
  Option id;
  Value value;
  std::string_view value_name;
  // Owns its text, since some entries are put together at run time from the limits; a view of
  // those would dangle.
  std::string help;
};

const std::vector<KnownOption>& known_options() {
  // Static, so the pointers find_option hands out stay valid for the rest of the run.
  static const std::vector<KnownOption> options = {
      {"fullscreen", Option::fullscreen, Value::none, "", "start fullscreen"},
      {"scale", Option::scale, Value::required, "N",
       "open the window at N times 640 x 480 (N from 1 to " + std::to_string(kLargestScale) +
           ");\n"
           "without it, at twice the size where the desktop has room"},
      {"pace", Option::pace, Value::required, "P",
       "at most P passes a second (" + pace_range_text() +
           "), to watch small\n"
           "polylines straighten; max, the default: as fast as it goes"},
      {"help", Option::help, Value::none, "", "show this help and exit"},
      {"version", Option::version, Value::none, "", "show the name and version and exit"},
  };
  return options;
}

constexpr std::string_view kHelpIndent = "                  ";

// The option `name` names in full, or as a prefix of exactly one option.
const KnownOption* find_option(std::string_view name) {
  const KnownOption* found = nullptr;
  int prefix_of = 0;
  for (const KnownOption& option : known_options()) {
    if (option.name == name) return &option;
    if (option.name.starts_with(name)) {
      found = &option;
      ++prefix_of;
    }
  }
  return prefix_of == 1 ? found : nullptr;
}

std::optional<int> parse_scale(std::string_view text) {
  int scale = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, scale);
  // The whole text must be the number: "2" gives 2, while "2x", "2.5" and an empty value are
  // refused.
  if (error != std::errc{} || stop != end || scale < 1 || scale > kLargestScale) return std::nullopt;
  return scale;
}

// Starts from a fresh result, so settings read before the mistake are dropped.
CommandLine usage_error(std::string_view program, std::string_view message) {
  CommandLine result;
  result.action = CommandLineAction::usage_error;
  result.error = std::string(program) + ": " + std::string(message);
  return result;
}

// One line of the help: what to type, then what it does, lined up.
void append_entry(std::string& text, std::string_view what, std::string_view help) {
  const std::size_t start = text.size();
  text += "  ";
  text += what;
  const std::size_t written = text.size() - start;
  // Fills up to the help column: "  --scale N" is 11 wide and gets the rest of the indent in
  // spaces. A left side that reaches the column or passes it still gets one space.
  text.append(written < kHelpIndent.size() ? kHelpIndent.size() - written : 1, ' ');
  for (const char c : help) {
    text += c;
    // Continuation lines start in the same column, so a table entry needs only a bare line break.
    if (c == '\n') text += kHelpIndent;
  }
  text += '\n';
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

CommandLine parse_command_line(std::string_view program, int argc, const char* const* argv) {
  CommandLine result;
  // As getopt does, every option is read before an argument is refused.
  std::optional<std::string_view> first_argument;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A lone "-" counts as an argument, not an option, and so does everything after "--".
    if (options_ended || argument == "-" || !argument.starts_with("-")) {
      if (!first_argument) first_argument = argument;
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    // Short options do not exist, so "-h" is refused here.
    if (!argument.starts_with("--")) return usage_error(program, "unrecognized option " + quoted(argument));
    const std::string_view written = argument.substr(2);
    const std::size_t equals = written.find('=');
    // Without an '=' the position is npos and substr takes the whole of the text.
    const KnownOption* option = find_option(written.substr(0, equals));
    if (option == nullptr) return usage_error(program, "unrecognized option " + quoted(argument));
    // Later messages give the full name, so a mistake in "--sc=x" is reported for --scale.
    const std::string option_name = "--" + std::string(option->name);
    std::string_view value;
    if (option->value == Value::none && equals != std::string_view::npos) {
      return usage_error(program, "option " + quoted(option_name) + " doesn't allow an argument");
    }
    if (option->value == Value::required) {
      if (equals != std::string_view::npos) {
        value = written.substr(equals + 1);
      } else if (i + 1 < argc) {
        // Takes the next argument whatever it looks like and steps over it: in "--scale --help"
        // the value is "--help", which parse_scale then refuses.
        value = argv[++i];
      } else {
        return usage_error(program, "option " + quoted(option_name) + " requires an argument");
      }
    }
    switch (option->id) {
      case Option::fullscreen: result.window.fullscreen = true; break;
      case Option::scale: {
        const std::optional<int> scale = parse_scale(value);
        if (!scale) {
          return usage_error(program, option_name + " takes a whole number from 1 to " + std::to_string(kLargestScale));
        }
        // A repeated option overwrites the earlier value, so the last one counts.
        result.window.scale = *scale;
        break;
      }
      case Option::pace: {
        const std::optional<int> pace = parse_pace(value);
        if (!pace) return usage_error(program, option_name + " takes max or passes a second, " + pace_range_text());
        result.pace = *pace;
        break;
      }
      // Answered once the whole line is known to be right, the first of them.
      case Option::help:
        // Only the first of help and version changes the action: "--version --help" shows the
        // version. An error found later still replaces either.
        if (result.action == CommandLineAction::run) result.action = CommandLineAction::show_help;
        break;
      case Option::version:
        if (result.action == CommandLineAction::run) result.action = CommandLineAction::show_version;
        break;
    }
  }
  // Checked after the loop, so "file --bogus" complains about --bogus, and "--help file" is an
  // error instead of showing the help.
  if (first_argument) return usage_error(program, "unexpected argument " + quoted(*first_argument));
  return result;
}

std::string usage_text(std::string_view program) {
  // This line is written by hand and does not follow the table, unlike the list of options below.
  std::string text = "Usage: " + std::string(program) + " [--fullscreen] [--scale N] [--pace P]\n";
  text +=
      "Draws a jagged polyline on a 640 x 480 screen in 16 colours and straightens it,\n"
      "live, by repeated neighbour averaging.\n"
      "\n"
      "Options:\n";
  for (const KnownOption& option : known_options()) {
    std::string left = "--" + std::string(option.name);
    if (!option.value_name.empty()) left += " " + std::string(option.value_name);
    append_entry(text, left, option.help);
  }
  text += "\nIn the window:\n";
  append_entry(text, "Alt+Enter", "switch between window and fullscreen");
  append_entry(text, "PrtSc", "save the screen as a PNG in the pictures folder");
  return text;
}

// POLVANE_VERSION must be defined as a string literal, because it is joined to its neighbours at
// compile time.
std::string version_text(std::string_view program) { return std::string(program) + " " POLVANE_VERSION "\n"; }

}  // namespace polvane
