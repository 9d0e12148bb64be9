// The note strings the player reads.
#include "services/notes.h"

#include <gtest/gtest.h>

namespace polvane {
namespace {

// Parses short note strings into octave, length and pitch; a single bad element refuses the whole
// string.
TEST(Notes, TheTitleNoteAndWhatIsRefused) {
  const auto notes = parse_notes("o4l24d");
  ASSERT_TRUE(notes.has_value());
  ASSERT_EQ(notes->size(), 1u);
  EXPECT_EQ(notes->front().octave, 4);
  EXPECT_EQ(notes->front().length, 24);
  EXPECT_EQ(notes->front().pitch, 2);
  // Upper case is accepted, and C# is 1, one below the d above.
  EXPECT_EQ(parse_notes("O2L8C#")->front().pitch, 1);
  for (const char* refused : {"o4l24x", "o9d", "l0d", "mbd", "o", "t120d", "c-"}) {
    EXPECT_FALSE(parse_notes(refused).has_value()) << refused;
  }
}

}  // namespace
}  // namespace polvane
