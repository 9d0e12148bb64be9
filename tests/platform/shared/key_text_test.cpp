// Keys written as text.
#include "platform/shared/key_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace polvane {
namespace {

TEST(KeyText, LiteralsAndEscapes) {
  struct Case {
    const char* text;
    KeyEvent key;
  };
  const Case cases[] = {
      {"a", {KeyEventKind::keystroke, 'a', 0}},          {"<Enter>", {KeyEventKind::keystroke, 13, 0}},
      {"<lt>", {KeyEventKind::keystroke, '<', 0}},       {"<x41>", {KeyEventKind::keystroke, 'A', 0}},
      {"<xff>", {KeyEventKind::keystroke, 255, 0}},      {"<F1>", {KeyEventKind::keystroke, 0, 59}},
      {"<F12>", {KeyEventKind::keystroke, 0, 134}},      {"<Ctrl+A>", {KeyEventKind::keystroke, 1, 0}},
      {"<Ctrl+Z>", {KeyEventKind::keystroke, 26, 0}},    {"<Alt+Q>", {KeyEventKind::keystroke, 0, 16}},
      {"<Alt+M>", {KeyEventKind::keystroke, 0, 50}},     {"<Ctrl+Home>", {KeyEventKind::keystroke, 0, 119}},
      {"<Shift+Tab>", {KeyEventKind::keystroke, 0, 15}}, {"<Ctrl+Break>", {KeyEventKind::break_request, 0, 0}},
      {"<Shift>", {KeyEventKind::key_down_only, 0, 0}},  {"\u00e9", {KeyEventKind::keystroke, 130, 0}},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto keys = parse_key_text(c.text, error);
    ASSERT_TRUE(keys.has_value()) << c.text << ": " << error;
    ASSERT_EQ(keys->size(), 1u) << c.text;
    EXPECT_EQ(keys->front().kind, c.key.kind) << c.text;
    EXPECT_EQ(keys->front().character, c.key.character) << c.text;
    EXPECT_EQ(keys->front().scan_code, c.key.scan_code) << c.text;
  }
  std::string error;
  using namespace std::string_view_literals;
  for (const std::string_view bad : {"<Nope>"sv, "<"sv, "<x4>"sv, "\u4e00"sv, "\0"sv, "a\0b"sv})
    EXPECT_FALSE(parse_key_text(bad, error)) << bad;
}

}  // namespace
}  // namespace polvane
