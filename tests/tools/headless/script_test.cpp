// Scripts of recorded runs, and the screen read back as text.
#include "tools/headless/script.h"

#include <gtest/gtest.h>

#include "platform/pc_keys.h"
#include "services/font.h"
#include "tools/headless/screen_text.h"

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
  for (const char* bad : {"<Nope>", "<", "<x4>", "\u4e00"}) EXPECT_FALSE(parse_key_text(bad, error)) << bad;
}

TEST(Script, StepsAndTheirErrorsByLine) {
  std::vector<ScriptStep> steps;
  ScriptError error;
  ASSERT_TRUE(parse_script("# a comment\n\nwait\nkeys 5<Enter>\npasses 3\nadvance 0.5\nsnap p-1\r\nburst ab\n",
                           steps, error));
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].kind, StepKind::wait);
  EXPECT_EQ(steps[1].kind, StepKind::keys);
  EXPECT_EQ(steps[1].key_text, "5<Enter>");
  EXPECT_EQ(steps[2].count, 3);
  EXPECT_EQ(steps[3].duration_us, 500'000);
  EXPECT_EQ(steps[4].name, "p-1");
  EXPECT_EQ(steps[5].kind, StepKind::burst);
  EXPECT_EQ(steps[5].key_text, "ab");
  const std::pair<const char*, int> bad[] = {{"wait\njump\n", 2},  {"keys <Bad>\n", 1},    {"\n\npasses 0\n", 3},
                                             {"advance -1\n", 1},  {"snap ../x\n", 1},     {"snap final\n", 1},
                                             {"wait now\n", 1},    {"burst a<Enter\n", 1}, {"keys ok\nkeys \xff\n", 2},
                                             {"passes 1e3\n", 1}};
  for (const auto& [text, line] : bad) {
    EXPECT_FALSE(parse_script(text, steps, error)) << text;
    EXPECT_EQ(error.line, line) << text;
  }
}

TEST(ScreenText, ReadsGlyphsBlanksAndMixedCells) {
  Surface surface;
  const auto paint = [&](int column, std::uint8_t code, std::uint8_t colour) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool ink = (kFont8x16[code][static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
        surface.pixels[static_cast<std::size_t>(y * 640 + column * 8 + x)] = ink ? colour : 0;
      }
    }
  };
  paint(0, 'H', 15);
  paint(1, 'i', 3);
  paint(3, 1, 11);   // a smiling face
  paint(4, 219, 2);  // a full block
  paint(5, 'x', 4);
  surface.pixels[5 * 8] = 9;  // a second colour in that cell
  const std::string text = screen_text(surface);
  EXPECT_EQ(text.substr(0, text.find('\n')), "Hi \u263A\u2588\uFFFD");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
}

}  // namespace
}  // namespace polvane
