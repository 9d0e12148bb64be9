// Scripts of recorded runs.
#include "tools/headless/script.h"

#include <gtest/gtest.h>

#include <sstream>

namespace polvane {
namespace {

TEST(Script, StepsAndTheirErrorsByLine) {
  std::vector<ScriptStep> steps;
  ScriptError error;
  ASSERT_TRUE(
      parse_script("# a comment\n\nwait\nkeys 5<Enter>\npasses 3\nadvance 0.5\nsnap p-1\r\nburst ab\n", steps, error));
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].kind, StepKind::wait);
  EXPECT_EQ(steps[1].kind, StepKind::keys);
  EXPECT_EQ(steps[1].key_text, "5<Enter>");
  EXPECT_EQ(steps[2].count, 3);
  EXPECT_EQ(steps[3].duration_us, 500'000);
  EXPECT_EQ(steps[4].name, "p-1");
  EXPECT_EQ(steps[5].kind, StepKind::burst);
  EXPECT_EQ(steps[5].key_text, "ab");
  const std::pair<const char*, int> bad[] = {{"wait\njump\n", 2}, {"keys <Bad>\n", 1},    {"\n\npasses 0\n", 3},
                                             {"advance -1\n", 1}, {"snap ../x\n", 1},     {"snap final\n", 1},
                                             {"wait now\n", 1},   {"burst a<Enter\n", 1}, {"keys ok\nkeys \xff\n", 2},
                                             {"passes 1e3\n", 1}};
  for (const auto& [text, line] : bad) {
    EXPECT_FALSE(parse_script(text, steps, error)) << text;
    EXPECT_EQ(error.line, line) << text;
  }
}

// A name the run's own files have is told as such, not as a name that is not plain.
TEST(Script, ASnapNamedAsTheRunsOwnFilesIsToldSo) {
  const std::pair<const char*, const char*> cases[] = {
      {"snap final", "'snap' takes a name of its own: final is the run's last picture"},
      {"snap events", "'snap' takes a name of its own: events is the run's log"},
      {"snap ../x", "'snap' takes a plain name: letters, digits, '-', '_', '.'"},
  };
  for (const auto& [line, message] : cases) {
    std::vector<ScriptStep> steps;
    ScriptError error;
    EXPECT_FALSE(parse_script_line(line, 1, steps, error)) << line;
    EXPECT_EQ(error.message, message) << line;
  }
}

// Lines are counted past the 2^31 a 32-bit count would wrap at, without
// feeding that many: the count starts just below it.
TEST(Script, LineNumbersGoPastTwoToTheThirtyFirst) {
  std::istringstream in("wait\n# a comment\nkeys x\nfly\n");
  std::vector<ScriptStep> steps;
  ScriptError error;
  EXPECT_FALSE(read_script(in, 2'147'483'646, steps, error));
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].line, 2'147'483'646);
  EXPECT_EQ(steps[1].line, 2'147'483'648);
  EXPECT_EQ(error.line, 2'147'483'649);
}

}  // namespace
}  // namespace polvane
