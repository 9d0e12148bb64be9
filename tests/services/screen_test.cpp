// The screen and its text console, for the program this build is.
#include "services/screen.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "services/font.h"
#include "services/segment.h"
#include "tests/support/machine_fixture.h"

namespace polvane {
namespace {

using testing::cell_colour;
using testing::is_polvane;
using testing::lit_pixels;
using testing::pixel_lit;
using testing::row_text;

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { test.open(); }
  Machine& machine() { return *test.machine; }
  const Surface& surface() { return test.machine->screen.surface; }
  const Console& console() { return test.machine->screen.console; }
  testing::TestMachine test;
};

TEST(NumberFormat, SignDigitsAndOneTrailingBlank) {
  const std::pair<std::int16_t, const char*> cases[] = {
      {5, " 5 "}, {-12, "-12 "}, {0, " 0 "}, {-32768, "-32768 "}, {32767, " 32767 "}};
  for (const auto& [n, text] : cases) EXPECT_EQ(format_count(n), text) << n;
}

TEST_F(ScreenTest, OpensBlackWithWhiteForegroundAtTheTopLeft) {
  EXPECT_EQ(lit_pixels(surface()), 0);
  EXPECT_EQ(console().row, 1);
  EXPECT_EQ(console().column, 1);
  EXPECT_EQ(console().colour, 15);
}

TEST_F(ScreenTest, CellsArePaintedOpaquelyWithTheFontsGlyphs) {
  set_colour(machine(), 11);
  print_text(machine(), "A");
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool ink = (kFont8x16['A'][static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
      EXPECT_EQ(surface().pixels[static_cast<std::size_t>(y * 640 + x)], ink ? 11 : 0) << x << "," << y;
    }
  }
  // A line under a later character is replaced inside its cell.
  draw_segment(machine(), 8, 0, 15, 15, 15);
  print_text(machine(), " ");
  for (int y = 0; y < 16; ++y) EXPECT_FALSE(pixel_lit(surface(), 8 + y / 2, y));
}

TEST_F(ScreenTest, HeaderForFiveLeavesTheCursorOnRowTwo) {
  print_count(machine(), 5);
  print_line(machine(), " points  -> key...(SPACE=END)");
  EXPECT_EQ(row_text(surface(), 1), " 5  points  -> key...(SPACE=END)");
  EXPECT_EQ(row_text(surface(), 1).size(), 32u);
  EXPECT_EQ(console().row, 2);
  EXPECT_EQ(console().column, 1);
}

TEST_F(ScreenTest, FitRuleMovesAnItemThatDoesNotFitToTheNextRow) {
  const std::string item(40, 'x');
  struct Case {
    int start_column, row_of_item, column_after;
  };
  for (const Case c : {Case{45, 2, 41}, Case{41, 1, 81}}) {
    clear_screen(machine());
    print_text(machine(), std::string(static_cast<std::size_t>(c.start_column - 1), '.'));
    print_text(machine(), item);
    EXPECT_EQ(row_text(surface(), c.row_of_item).find(item) != std::string::npos, true) << c.start_column;
    if (is_polvane() || c.column_after <= 80) {
      EXPECT_EQ(console().column, c.column_after) << c.start_column;
    }
  }
}

TEST_F(ScreenTest, EightyCharactersThenEndLine) {
  print_text(machine(), std::string(80, 'y'));
  end_line(machine());
  // polvane wraps lazily: one line break. polvane386 wraps at once: an empty row follows.
  EXPECT_EQ(console().row, is_polvane() ? 2 : 3);
  EXPECT_EQ(console().column, 1);
  print_text(machine(), "z");
  EXPECT_EQ(row_text(surface(), is_polvane() ? 2 : 3), "z");
}

TEST_F(ScreenTest, TheWindowScrollsItsOwnBandOnly) {
  draw_segment(machine(), 0, 470, 639, 470, 15);  // on pixel row 470, inside text row 30
  const int bottom = text_window_bottom();
  EXPECT_EQ(bottom, is_polvane() ? 29 : 30);
  for (int row = 1; row <= bottom; ++row) print_line(machine(), "row " + std::to_string(row));
  // The last end_line scrolled once: "row 1" is gone, "row 2" is on top.
  EXPECT_EQ(row_text(surface(), 1), "row 2");
  EXPECT_EQ(row_text(surface(), bottom - 1).rfind("row " + std::to_string(bottom), 0), 0u);
  EXPECT_EQ(row_text(surface(), bottom), "");
  EXPECT_EQ(console().row, bottom);
  // polvane leaves row 30 alone; polvane386 moved the line up 16 rows with the text.
  EXPECT_EQ(pixel_lit(surface(), 100, 470), is_polvane());
  EXPECT_EQ(pixel_lit(surface(), 100, 454), !is_polvane());
}

TEST_F(ScreenTest, ClearScreenKeepsTheForeground) {
  set_colour(machine(), 11);
  print_text(machine(), "abc");
  clear_screen(machine());
  EXPECT_EQ(lit_pixels(surface()), 0);
  EXPECT_EQ(console().colour, 11);
  EXPECT_EQ(console().row, 1);
  EXPECT_EQ(console().column, 1);
}

// The window shows a new picture only when the generation moves: every way of
// changing the pixels must move it.
TEST_F(ScreenTest, EveryWriterAdvancesTheGeneration) {
  const std::pair<const char*, void (*)(Machine&)> writers[] = {
      {"segment", [](Machine& m) { draw_segment(m, 10, 10, 20, 30, 11); }},
      {"erased segment", [](Machine& m) { draw_segment(m, 10, 10, 20, 30, 0); }},
      {"clipped segment", [](Machine& m) { draw_segment(m, 600, 400, 700, 500, 11); }},
      {"text", [](Machine& m) { print_text(m, "A"); }},
      {"clear", [](Machine& m) { clear_screen(m); }},
      {"scroll", [](Machine& m) { scroll_text_window(m.screen); }},
  };
  for (const auto& [name, write] : writers) {
    const std::uint64_t before = surface().generation;
    write(machine());
    EXPECT_NE(surface().generation, before) << name;
  }
}

std::set<std::pair<int, int>> pixels_of(const Surface& surface) {
  std::set<std::pair<int, int>> lit;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (pixel_lit(surface, x, y)) lit.insert({x, y});
    }
  }
  return lit;
}

TEST_F(ScreenTest, ShortFlatSegmentFollowsThisProgramsRule) {
  draw_segment(machine(), 0, 0, 4, 1, 15);
  const std::set<std::pair<int, int>> expected =
      is_polvane() ? std::set<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}
                   : std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}};
  EXPECT_EQ(pixels_of(surface()), expected);
}

TEST_F(ScreenTest, SegmentCutAtTheBottomEdge) {
  draw_segment(machine(), 300, 433, 200, 480, 11);
  Surface expected;
  if (is_polvane()) {
    rasterise_segment(expected, 202, 479, 300, 433, 11);
    EXPECT_EQ(pixels_of(surface()), pixels_of(expected));
  }
  // Whatever the rounding, nothing lies below the screen and the cut end is on row 479.
  EXPECT_TRUE(pixel_lit(surface(), 300, 433));
  bool on_last_row = false;
  for (int x = 195; x < 210; ++x) on_last_row = on_last_row || pixel_lit(surface(), x, 479);
  EXPECT_TRUE(on_last_row);
}

TEST_F(ScreenTest, SegmentEntirelyBelowTheScreenDrawsNothing) {
  draw_segment(machine(), 100, 480, 300, 480, 11);
  draw_segment(machine(), -5, -1, -1, -100, 11);
  EXPECT_EQ(lit_pixels(surface()), 0);
}

TEST_F(ScreenTest, ErasingBySegmentReversedRemovesExactlyItsPixels) {
  draw_segment(machine(), 10, 10, 20, 30);
  EXPECT_GT(lit_pixels(surface()), 0);
  draw_segment(machine(), 20, 30, 10, 10, 0);
  EXPECT_EQ(lit_pixels(surface()), 0);

  // Either way round while at most one end lies off the screen (the clipping
  // then moves that end whichever comes first); the same way round always.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> on_screen(0, 479), anywhere(-200, 840);
  for (int i = 0; i < 2000; ++i) {
    const auto x1 = static_cast<std::int16_t>(on_screen(random)), y1 = static_cast<std::int16_t>(on_screen(random));
    const auto x2 = static_cast<std::int16_t>(anywhere(random)), y2 = static_cast<std::int16_t>(anywhere(random));
    draw_segment(machine(), x1, y1, x2, y2, 11);
    draw_segment(machine(), x2, y2, x1, y1, 0);
    ASSERT_EQ(lit_pixels(surface()), 0) << x1 << "," << y1 << " - " << x2 << "," << y2;
    const auto x3 = static_cast<std::int16_t>(anywhere(random)), y3 = static_cast<std::int16_t>(anywhere(random));
    draw_segment(machine(), x3, y3, x2, y2, 11);
    draw_segment(machine(), x3, y3, x2, y2, 0);
    ASSERT_EQ(lit_pixels(surface()), 0) << x3 << "," << y3 << " - " << x2 << "," << y2;
  }
}

// The rasteriser against its formula, over every small segment.
TEST(Rasteriser, MatchesTheFormulaForEverySmallSegment) {
  const int scale = is_polvane() ? 4 : 2, offset = is_polvane() ? 3 : 1;
  for (int dx = 0; dx <= 24; ++dx) {
    for (int dy = -24; dy <= 24; ++dy) {
      Surface drawn;
      rasterise_segment(drawn, 100, 100, 100 + dx, 100 + dy, 1);
      std::set<std::pair<int, int>> expected;
      const int s = dy >= 0 ? 1 : -1, ady = dy * s;
      if (dx == 0) {
        for (int m = 0; m <= ady; ++m) expected.insert({100, 100 + s * m});
      } else if (ady < dx) {
        for (int m = 0; m <= dx; ++m)
          expected.insert({100 + m, 100 + s * ((scale * m * ady + offset * dx) / (scale * dx))});
      } else {
        for (int m = 0; m <= ady; ++m)
          expected.insert({100 + (scale * m * dx + offset * ady) / (scale * ady), 100 + s * m});
      }
      ASSERT_EQ(pixels_of(drawn), expected) << dx << "," << dy;
    }
  }
}

TEST(Clipping, EndPointsOnTheScreenStayAsTheyAre) {
  int x1 = 0, y1 = 0, x2 = 639, y2 = 479;
  EXPECT_TRUE(clip_segment(x1, y1, x2, y2));
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(x2, 639);
  EXPECT_EQ(y2, 479);
}

TEST(Clipping, ExtremeEndPointsStayInsideTheScreen) {
  const int values[] = {-32768, -1, 0, 1, 320, 479, 480, 639, 640, 32767};
  for (int a : values) {
    for (int b : values) {
      for (int c : values) {
        for (int d : values) {
          int x1 = a, y1 = b, x2 = c, y2 = d;
          if (!clip_segment(x1, y1, x2, y2)) continue;
          ASSERT_TRUE(x1 >= 0 && x1 <= 639 && x2 >= 0 && x2 <= 639) << a << " " << b << " " << c << " " << d;
          ASSERT_TRUE(y1 >= 0 && y1 <= 479 && y2 >= 0 && y2 <= 479) << a << " " << b << " " << c << " " << d;
        }
      }
    }
  }
}

}  // namespace
}  // namespace polvane
