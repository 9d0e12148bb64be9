/*
 * Splits the call's words into names and values in one place, so that the front and the recorder
 * agree on where each value ends, and escapes text for messages.
 */
#include "tools/headless/call_options.h"

#include <cstdio>

namespace polvane {

CallWord read_call_word(int argc, const char* const* argv, int& at) {
  const std::string_view word = argv[at];
  // Only the first '=' splits: --keys=a=b has the value a=b. Without one, find gives npos and the
  // whole word is the name.
  const std::string_view name = word.substr(0, word.find('='));
  const bool value_given = name.size() < word.size();
  const auto mistake = [](std::string message) {
    return CallWord{CallWord::Kind::mistake, nullptr, std::move(message)};
  };
  if (!word.starts_with("--")) return mistake("unexpected argument '" + std::string(word) + "'");
  if (name == "--help" || name == "--version") {
    if (value_given) return mistake(std::string(name) + " takes no value");
    return {name == "--help" ? CallWord::Kind::help : CallWord::Kind::version, nullptr, ""};
  }
  for (const KnownCallOption& known : kCallOptions) {
    if (known.name != name) continue;
    if (value_given) return {CallWord::Kind::option, &known, std::string(word.substr(name.size() + 1))};
    // The next argument is taken even if it starts with "--": in `--out --help` the value is
    // --help.
    if (at + 1 >= argc) return mistake("missing value for " + std::string(name));
    return {CallWord::Kind::option, &known, argv[++at]};
  }
  return mistake("unknown option '" + std::string(name) + "'");
}

std::string printable(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A backslash becomes \x5c, so typed text such as \x1b cannot pass for an escaped control
    // byte.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    }
  }
  return shown;
}

std::string movie_fps_range_text() { return std::to_string(kFewestMovieFps) + " to " + std::to_string(kMostMovieFps); }

}  // namespace polvane
