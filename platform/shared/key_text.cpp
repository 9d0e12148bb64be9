/*
 * Reads and writes keys as text: characters stand for themselves, and names in angle brackets for
 * other keys and for waits. read_typed_at takes the item at `at` and moves past it; read_key_at
 * and parse_key_text build on it and refuse waits, while check_typed_text accepts them and adds up
 * their time. key_text_of and wait_text_of go the other way, and key_text_of looks names up in the
 * same table as the reader. When typed text cannot be read, `error` holds the reason.
 */
#include "platform/shared/key_text.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/pc_keys.h"
#include "platform/shared/code_page_437.h"
#include "platform/shared/utf8.h"

namespace polvane {
namespace {

KeyEvent character_key(std::uint8_t character) { return {KeyEventKind::keystroke, character, 0}; }
KeyEvent extended_key(std::uint8_t scan_code) { return {KeyEventKind::keystroke, 0, scan_code}; }

// Built on the first call and kept from then on. The transparent std::less<> lets escaped look up
// a string_view without making a string of it.
const std::map<std::string, KeyEvent, std::less<>>& named_keys() {
  static const std::map<std::string, KeyEvent, std::less<>> table = [] {
    std::map<std::string, KeyEvent, std::less<>> keys{
        {"Enter", character_key(13)},
        {"Esc", character_key(27)},
        {"Backspace", character_key(8)},
        {"Tab", character_key(9)},
        {"Space", character_key(' ')},
        {"lt", character_key('<')},
        {"Del", extended_key(pc_key::kDelete)},
        {"Ins", extended_key(pc_key::kInsert)},
        {"Home", extended_key(pc_key::kHome)},
        {"End", extended_key(pc_key::kEnd)},
        {"PgUp", extended_key(pc_key::kPageUp)},
        {"PgDn", extended_key(pc_key::kPageDown)},
        {"Up", extended_key(pc_key::kUp)},
        {"Down", extended_key(pc_key::kDown)},
        {"Left", extended_key(pc_key::kLeft)},
        {"Right", extended_key(pc_key::kRight)},
        {"F11", extended_key(pc_key::kF11)},
        {"F12", extended_key(pc_key::kF12)},
        {"Ctrl+Left", extended_key(pc_key::kCtrlLeft)},
        {"Ctrl+Right", extended_key(pc_key::kCtrlRight)},
        {"Ctrl+Home", extended_key(pc_key::kCtrlHome)},
        {"Ctrl+End", extended_key(pc_key::kCtrlEnd)},
        {"Shift+Tab", extended_key(pc_key::kShiftTab)},
        {"Ctrl+Break", {KeyEventKind::break_request, 0, 0}},
        {"Shift", {KeyEventKind::key_down_only, 0, 0}},
        {"Ctrl", {KeyEventKind::key_down_only, 0, 0}},
        {"Alt", {KeyEventKind::key_down_only, 0, 0}},
    };
    for (int f = 1; f <= 10; ++f) {
      keys["F" + std::to_string(f)] = extended_key(static_cast<std::uint8_t>(pc_key::kF1 + f - 1));
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      // Two names may give one key: <Ctrl+M> and <Enter> are both character 13.
      keys[std::string("Ctrl+") + letter] = character_key(static_cast<std::uint8_t>(letter - 'A' + 1));
      keys[std::string("Alt+") + letter] = extended_key(pc_key::letter_scan_code(letter));
    }
    return keys;
  }();
  return table;
}

// The casts matter: isxdigit is undefined for a negative char, which a byte of UTF-8 can be.
bool is_hex_byte(std::string_view digits) {
  return digits.size() == 2 && std::isxdigit(static_cast<unsigned char>(digits[0])) != 0 &&
         std::isxdigit(static_cast<unsigned char>(digits[1])) != 0;
}

// Only for digits that is_hex_byte has passed, since std::stoi throws where it finds no number.
std::uint8_t hex_byte(std::string_view digits) {
  return static_cast<std::uint8_t>(std::stoi(std::string(digits), nullptr, 16));
}

// What the escape <name> stands for: a key, a wait, or nothing with the reason.
std::optional<std::variant<KeyEvent, KeyWait>> escaped(std::string_view name, std::string& error) {
  // What follows `word` and one blank: "passes 3" gives "3". A bare "passes" gives nothing here
  // and ends as an unknown key.
  const auto argument_of = [&](std::string_view word) -> std::optional<std::string_view> {
    if (name.size() <= word.size() || name.substr(0, word.size()) != word || name[word.size()] != ' ') {
      return std::nullopt;
    }
    return name.substr(word.size() + 1);
  };
  if (name == "wait") return KeyWait{KeyWaitKind::wait, 0, 0};
  if (const auto count = argument_of("passes")) {
    const std::optional<std::int64_t> passes = parse_whole_number(*count);
    if (passes && *passes > 0) return KeyWait{KeyWaitKind::passes, *passes, 0};
    error = "<passes N> takes a whole number above 0, not <" + std::string(name) + ">";
    return std::nullopt;
  }
  if (const auto seconds = argument_of("advance")) {
    const std::optional<std::int64_t> advance_us = parse_seconds_as_us(*seconds);
    if (advance_us) return KeyWait{KeyWaitKind::advance, 0, *advance_us};
    error = "<advance S> takes seconds, 0 or more, not <" + std::string(name) + ">";
    return std::nullopt;
  }
  if (name.size() == 3 && name[0] == 'x' && is_hex_byte(name.substr(1))) {
    const std::uint8_t byte = hex_byte(name.substr(1));
    // A keystroke with character 0 is an extended key, so byte 0 has to become the scan code of
    // Ctrl+2.
    return byte == 0 ? extended_key(pc_key::kCtrl2) : character_key(byte);
  }
  // <s00> would be a keystroke with neither character nor scan code; it falls through to the
  // unknown keys.
  if (name.size() == 3 && name[0] == 's' && is_hex_byte(name.substr(1)) && hex_byte(name.substr(1)) != 0) {
    return extended_key(hex_byte(name.substr(1)));
  }
  if (const auto found = named_keys().find(name); found != named_keys().end()) return found->second;
  error = "unknown key <" + std::string(name) + ">";
  return std::nullopt;
}

}  // namespace

// Empty text and overflow fail in from_chars; the test of `end` refuses a number with something
// after it, such as "3x".
std::optional<std::int64_t> parse_whole_number(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::optional<std::int64_t> parse_seconds_as_us(std::string_view text) {
  // A plain decimal, as from_chars reads one: no blank, sign, hexadecimal or word before or in it.
  // (WebAssembly's C++ library has no from_chars for reals.)
  if (text.empty() || text.front() == '+' || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
    return std::nullopt;
  }
  // strtod needs a terminating NUL, which a string_view does not promise, hence the copy.
  const std::string digits(text);
  char* end = nullptr;
  // strtod sets errno only on failure, so an old value would be taken for its own.
  errno = 0;
  const double seconds = std::strtod(digits.c_str(), &end);
  // The upper bound keeps the product far inside 64 bits: 1e9 seconds are 1e15 microseconds.
  if (end != digits.c_str() + digits.size() || errno != 0 || !std::isfinite(seconds) || seconds < 0 || seconds > 1e9) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(std::llround(seconds * 1e6));
}

// `at` must lie inside `text`, since text[at] is read without a test; the loops of parse_key_text
// and check_typed_text see to that.
std::optional<std::variant<KeyEvent, KeyWait>> read_typed_at(std::string_view text, std::size_t& at,
                                                             std::string& error) {
  if (text[at] == '<') {
    const std::size_t close = text.find('>', at);
    if (close == std::string_view::npos) {
      error = "unclosed '<' (write <lt> for a literal '<')";
      return std::nullopt;
    }
    auto thing = escaped(text.substr(at + 1, close - at - 1), error);
    // Moved only once the escape is understood, so after an error `at` still stands on the '<'.
    if (thing) at = close + 1;
    return thing;
  }
  // A NUL would be no keystroke at all: the key it might mean is written <x00>.
  if (text[at] == '\0') {
    error = "a NUL (write <x00> for Ctrl+2)";
    return std::nullopt;
  }
  const std::optional<char32_t> character = read_utf8(text, at, Utf8Reading::strict);
  // ASCII passes unchanged, control characters included: a line feed gives character 10. Text that
  // cannot be read and a character outside the PC set end in the same error.
  const std::optional<std::uint8_t> code =
      !character ? std::nullopt
                 : (*character < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*character))
                                      : unicode_to_code_page_437(*character));
  if (!code) {
    error = "a character the PC character set does not have";
    return std::nullopt;
  }
  return character_key(*code);
}

std::optional<KeyEvent> read_key_at(std::string_view text, std::size_t& at, std::string& error) {
  const std::size_t from = at;
  const auto thing = read_typed_at(text, at, error);
  if (!thing) return std::nullopt;
  if (const KeyEvent* key = std::get_if<KeyEvent>(&*thing)) return *key;
  // `at` is already past the wait here, so the span from `from` is the wait's own text; it has to
  // be quoted before `at` is put back.
  error = "a wait, " + std::string(text.substr(from, at - from)) + ", where only keys are taken";
  at = from;
  return std::nullopt;
}

std::optional<std::vector<KeyEvent>> parse_key_text(std::string_view text, std::string& error) {
  std::vector<KeyEvent> keys;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::optional<KeyEvent> key = read_key_at(text, at, error);
    if (!key) return std::nullopt;
    keys.push_back(*key);
  }
  return keys;
}

// On failure `advance_us` holds the sum up to the item that could not be read.
bool check_typed_text(std::string_view text, std::string& error, std::int64_t& advance_us) {
  advance_us = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto thing = read_typed_at(text, at, error);
    if (!thing) return false;
    // The other waits carry 0 here, so the kind need not be asked: "<advance 1.5><passes 3>" adds
    // up to 1 500 000.
    if (const KeyWait* wait = std::get_if<KeyWait>(&*thing)) advance_us += wait->advance_us;
  }
  return true;
}

std::string key_text_of(const KeyEvent& key) {
  switch (key.kind) {
    case KeyEventKind::break_request: return "<Ctrl+Break>";
    // <Shift>, <Ctrl> and <Alt> all read as the same bare key-down, so one name serves for them.
    case KeyEventKind::key_down_only: return "<Shift>";
    case KeyEventKind::close_request: return "";  // no key text types one
    case KeyEventKind::keystroke: break;
  }
  const auto hex = [](char prefix, std::uint8_t byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string{'<', prefix, kDigits[byte >> 4], kDigits[byte & 15], '>'};
  };
  const std::uint8_t c = key.character;
  if (c == 0) {
    if (key.scan_code == pc_key::kCtrl2) return "<x00>";
    for (const auto& [name, named] : named_keys()) {
      // Character keys, Break and the bare modifiers are in the table too, with scan code 0, so
      // the scan code alone would not tell an extended key.
      if (named.kind == KeyEventKind::keystroke && named.character == 0 && named.scan_code == key.scan_code) {
        return "<" + name + ">";
      }
    }
    return hex('s', key.scan_code);
  }
  switch (c) {
    case '<': return "<lt>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 27: return "<Esc>";
    default: break;
  }
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  // Character 3 gives 'A' + 2, so <Ctrl+C>.
  if (c >= 1 && c <= 26) return std::string("<Ctrl+") + static_cast<char>('A' + c - 1) + ">";
  // Left over are 28 to 31, 127 and the bytes from 128 up: 130 becomes <x82>.
  return hex('x', c);
}

std::string wait_text_of(const KeyWait& wait) {
  switch (wait.kind) {
    case KeyWaitKind::passes: return "<passes " + std::to_string(wait.passes) + ">";
    case KeyWaitKind::wait: return "<wait>";
    case KeyWaitKind::advance: break;
  }
  return "<advance " + seconds_text(wait.advance_us) + ">";
}

std::string seconds_text(std::int64_t us) {
  std::string seconds = std::to_string(us / 1'000'000);
  if (const std::int64_t rest = us % 1'000'000; rest != 0) {
    // The added million keeps the fraction's leading zeros: for 2 050 000 the rest is 50 000,
    // which becomes "1050000", then "050000", then "05", and the result is "2.05". This needs `us`
    // to be 0 or more.
    std::string digits = std::to_string(1'000'000 + rest).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    seconds += "." + digits;
  }
  return seconds;
}

}  // namespace polvane
