#include "platform/shared/key_text.h"

#include <cctype>
#include <map>
#include <string>

#include "platform/pc_keys.h"
#include "platform/shared/code_page_437.h"
#include "platform/shared/utf8.h"

namespace polvane {
namespace {

KeyEvent character_key(std::uint8_t character) { return {KeyEventKind::keystroke, character, 0}; }
KeyEvent extended_key(std::uint8_t scan_code) { return {KeyEventKind::keystroke, 0, scan_code}; }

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
      keys[std::string("Ctrl+") + letter] = character_key(static_cast<std::uint8_t>(letter - 'A' + 1));
      keys[std::string("Alt+") + letter] = extended_key(pc_key::letter_scan_code(letter));
    }
    return keys;
  }();
  return table;
}

}  // namespace

std::optional<KeyEvent> read_key_at(std::string_view text, std::size_t& at, std::string& error) {
  if (text[at] == '<') {
    const std::size_t close = text.find('>', at);
    if (close == std::string_view::npos) {
      error = "unclosed '<' (write <lt> for a literal '<')";
      return std::nullopt;
    }
    const std::string_view name = text.substr(at + 1, close - at - 1);
    std::optional<KeyEvent> key;
    if (name.size() == 3 && name[0] == 'x' && std::isxdigit(static_cast<unsigned char>(name[1])) != 0 &&
        std::isxdigit(static_cast<unsigned char>(name[2])) != 0) {
      const auto byte = static_cast<std::uint8_t>(std::stoi(std::string(name.substr(1)), nullptr, 16));
      key = byte == 0 ? extended_key(pc_key::kCtrl2) : character_key(byte);
    } else if (const auto found = named_keys().find(name); found != named_keys().end()) {
      key = found->second;
    } else {
      error = "unknown key <" + std::string(name) + ">";
      return std::nullopt;
    }
    at = close + 1;
    return key;
  }
  // A NUL would be no keystroke at all: the key it might mean is written <x00>.
  if (text[at] == '\0') {
    error = "a NUL (write <x00> for Ctrl+2)";
    return std::nullopt;
  }
  const std::optional<char32_t> character = read_utf8(text, at, Utf8Reading::strict);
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

}  // namespace polvane
