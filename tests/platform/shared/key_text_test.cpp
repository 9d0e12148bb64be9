// Keys written as text.
#include "platform/shared/key_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace polvane {
namespace {

// Checks the written form of keys and waits in both directions. parse_key_text takes keys alone,
// read_typed_at takes one key or wait at a position, and check_typed_text goes through a whole
// text and adds up its advances. key_text_of and wait_text_of write the texts, which must read
// back as what they were made from. Refusals are checked too, those of waits by the exact message.
TEST(KeyText, LiteralsAndEscapes) {
  struct Case {
    const char* text;
    KeyEvent key;
  };
  // A bare < opens a name, so the character itself is written <lt>. The x form is hexadecimal:
  // <x41> is 65, the letter A. A character outside ASCII becomes its code page 437 byte, so é is
  // 130.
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
  // The sv suffix keeps each literal's full length. As a plain C string, "a\0b" would end after
  // the a and be accepted.
  for (const std::string_view bad : {"<Nope>"sv, "<"sv, "<x4>"sv, "\u4e00"sv, "\0"sv, "a\0b"sv})
    EXPECT_FALSE(parse_key_text(bad, error)) << bad;
}

TEST(KeyText, WaitsBetweenKeys) {
  struct Case {
    const char* text;
    KeyWait wait;
  };
  // Each KeyWait lists its kind, its passes and its advance in microseconds; the field a kind
  // doesn't use stays 0. So 2.5 seconds become 2,500,000, and 0.000001 becomes 1. An advance of 0
  // is allowed, unlike 0 passes.
  const Case cases[] = {
      {"<passes 1>", {KeyWaitKind::passes, 1, 0}},
      {"<passes 300>", {KeyWaitKind::passes, 300, 0}},
      {"<wait>", {KeyWaitKind::wait, 0, 0}},
      {"<advance 0>", {KeyWaitKind::advance, 0, 0}},
      {"<advance 2.5>", {KeyWaitKind::advance, 0, 2'500'000}},
      {"<advance 0.000001>", {KeyWaitKind::advance, 0, 1}},
  };
  for (const Case& c : cases) {
    std::size_t at = 0;
    std::string error;
    // The position goes in and comes out: reading starts at it and moves it past what was read, so
    // it must end at the text's length.
    const auto thing = read_typed_at(c.text, at, error);
    ASSERT_TRUE(thing.has_value()) << c.text << ": " << error;
    // get_if gives null when the variant holds something other than a wait, hence the ASSERT
    // before the pointer is used.
    const KeyWait* wait = std::get_if<KeyWait>(&*thing);
    ASSERT_NE(wait, nullptr) << c.text;
    EXPECT_EQ(wait->kind, c.wait.kind) << c.text;
    EXPECT_EQ(wait->passes, c.wait.passes) << c.text;
    EXPECT_EQ(wait->advance_us, c.wait.advance_us) << c.text;
    EXPECT_EQ(at, std::string_view(c.text).size()) << c.text;
    // Writing back must give the shortest plain form: 2,500,000 is 2.5 without trailing zeros, and
    // 1 is 0.000001 without an exponent.
    EXPECT_EQ(wait_text_of(*wait), c.text) << "written back";
  }
  // Keys alone, as a burst takes them, refuse a wait; a typed text adds its advances up.
  std::string error;
  EXPECT_FALSE(parse_key_text("a<wait>b", error));
  EXPECT_EQ(error, "a wait, <wait>, where only keys are taken");
  // Starts at -1, which no sum of advances can be, so a total left unset would show. The sum is
  // 1.5 + 2 seconds; the passes between them add nothing.
  std::int64_t advance_us = -1;
  EXPECT_TRUE(check_typed_text("<advance 1.5>x<passes 3><advance 2>y", error, advance_us));
  EXPECT_EQ(advance_us, 3'500'000);
}

TEST(KeyText, WrongWaitsSayWhy) {
  struct Case {
    const char* text;
    const char* error;
  };
  // A known word followed by a space and a bad value gets that word's rule as its message, even
  // when the value is empty, as in "<passes >". Without the space, or with a value that the word
  // doesn't take, the whole is an unknown key.
  const Case cases[] = {
      {"<passes 0>", "<passes N> takes a whole number above 0, not <passes 0>"},
      {"<passes -1>", "<passes N> takes a whole number above 0, not <passes -1>"},
      {"<passes 1.5>", "<passes N> takes a whole number above 0, not <passes 1.5>"},
      {"<passes >", "<passes N> takes a whole number above 0, not <passes >"},
      {"<advance -1>", "<advance S> takes seconds, 0 or more, not <advance -1>"},
      {"<advance 1e10>", "<advance S> takes seconds, 0 or more, not <advance 1e10>"},
      {"<advance nan>", "<advance S> takes seconds, 0 or more, not <advance nan>"},
      {"<passes>", "unknown key <passes>"},
      {"<wait 2>", "unknown key <wait 2>"},
      {"<pause 2>", "unknown key <pause 2>"},
      {"<s00>", "unknown key <s00>"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::int64_t advance_us = 0;
    EXPECT_FALSE(check_typed_text(c.text, error, advance_us)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

// Every key a host can give is written so that it reads back as itself: the
// link to a run carries the keys its program read.
TEST(KeyText, EveryKeyIsWrittenAsATextThatReadsBackAsIt) {
  std::vector<KeyEvent> keys = {{KeyEventKind::break_request, 0, 0}, {KeyEventKind::key_down_only, 0, 0}};
  // Counts from 1 because character 0 marks a key known by its scan code, which the next loop
  // covers. The counters are ints, as a byte would wrap to 0 and never reach 256.
  for (int c = 1; c < 256; ++c) keys.push_back({KeyEventKind::keystroke, static_cast<std::uint8_t>(c), 0});
  for (int scan = 1; scan < 256; ++scan) keys.push_back({KeyEventKind::keystroke, 0, static_cast<std::uint8_t>(scan)});
  for (const KeyEvent& key : keys) {
    const std::string text = key_text_of(key);
    std::string error;
    const auto read = parse_key_text(text, error);
    ASSERT_TRUE(read.has_value()) << text << ": " << error;
    // One key must read back as one key: a text that fell apart into several characters would
    // parse and still be wrong.
    ASSERT_EQ(read->size(), 1u) << text;
    EXPECT_EQ(read->front().kind, key.kind) << text;
    EXPECT_EQ(read->front().character, key.character) << text;
    EXPECT_EQ(read->front().scan_code, key.scan_code) << text;
  }
  // Named where a name is known; the rest by their codes.
  const std::pair<KeyEvent, const char*> written[] = {
      {{KeyEventKind::keystroke, 'a', 0}, "a"},      {{KeyEventKind::keystroke, ' ', 0}, " "},
      {{KeyEventKind::keystroke, '<', 0}, "<lt>"},   {{KeyEventKind::keystroke, 13, 0}, "<Enter>"},
      {{KeyEventKind::keystroke, 1, 0}, "<Ctrl+A>"}, {{KeyEventKind::keystroke, 130, 0}, "<x82>"},
      {{KeyEventKind::keystroke, 0, 59}, "<F1>"},    {{KeyEventKind::keystroke, 0, 3}, "<x00>"},
      {{KeyEventKind::keystroke, 0, 104}, "<s68>"},
  };
  // The code forms are hexadecimal: 130 is <x82> and scan code 104 is <s68>. Scan code 3, which
  // Ctrl+2 gives, is written <x00>, and the loop above requires that text to read back as scan
  // code 3.
  for (const auto& [key, text] : written) EXPECT_EQ(key_text_of(key), text);
}

}  // namespace
}  // namespace polvane
