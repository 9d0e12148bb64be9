// The screen and its text console, for the program this build is.
#include "services/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/screen_text.h"
#include "services/font.h"
#include "services/segment.h"
#include "tests/support/machine_fixture.h"

namespace polvane {
namespace {

using testing::cell_colour;
using testing::is_polvane;
using testing::lit_pixels;
using testing::pixel_lit;
using testing::printed_row_text;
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

// A screen reader hears the header as printed while the passes' line crosses
// it, drawing and erasing the text's pixels.
TEST_F(ScreenTest, PrintedTextKeepsTheHeaderALineCrosses) {
  const std::string header = " 330  points  -> key...(SPACE=END)";
  struct Segment {
    std::int16_t x1, y1, x2, y2;
    std::uint8_t colour;
  };
  struct Case {
    const char* name;
    std::vector<Segment> segments;
  };
  const Case cases[] = {
      {"along the row", {{0, 8, 639, 8, 15}}},
      {"steeply through it", {{20, 0, 60, 40, 11}}},
      {"erased along the row", {{0, 6, 639, 9, 0}}},
      {"drawn, then erased a pixel lower", {{0, 40, 300, 0, 11}, {0, 41, 300, 1, 0}}},
  };
  for (const Case& c : cases) {
    clear_screen(machine());
    print_count(machine(), 330);
    print_line(machine(), " points  -> key...(SPACE=END)");
    for (const Segment& s : c.segments) draw_segment(machine(), s.x1, s.y1, s.x2, s.y2, s.colour);
    EXPECT_EQ(printed_row_text(surface(), 1), header) << c.name;
    EXPECT_NE(row_text(surface(), 1), header) << c.name;  // the pixels no longer read as the header
  }
}

TEST_F(ScreenTest, ClearingAndOpeningForgetWhatWasPrinted) {
  const std::pair<const char*, void (*)(Machine&)> blankers[] = {
      {"clear", [](Machine& m) { clear_screen(m); }},
      {"open", [](Machine& m) { open_screen(m); }},
  };
  for (const auto& [name, blank] : blankers) {
    print_line(machine(), "first");
    print_text(machine(), "second");
    paint_cell(machine().screen, kTextRows, kTextColumns, 'z', 15);
    blank(machine());
    EXPECT_EQ(printed_text(surface()), std::string(kTextRows, '\n')) << name;
  }
}

void print_rows(Machine& machine, int count) {
  for (int row = 1; row <= count; ++row) print_line(machine, "row " + std::to_string(row));
}

// On a screen of text alone the pixels read as what was printed, whatever
// scrolled: the printed rows must have moved as the pixels did.
TEST_F(ScreenTest, PrintedTextScrollsWithThePixels) {
  struct Case {
    const char* name;
    void (*write)(Machine&);
    const char* top_row;
  };
  const Case cases[] = {
      {"three lines past the bottom", [](Machine& m) { print_rows(m, text_window_bottom() + 3); }, "row 5"},
      {"a text wrapping twice at the bottom",
       [](Machine& m) {
         print_rows(m, text_window_bottom());
         print_text(m, std::string(80, 'a') + std::string(80, 'b') + std::string(40, 'c'));
       },
       "row 4"},
      {"the window scrolled by itself",
       [](Machine& m) {
         print_rows(m, text_window_bottom());
         scroll_text_window(m.screen);
         scroll_text_window(m.screen);
       },
       "row 4"},
  };
  for (const Case& c : cases) {
    clear_screen(machine());
    // On the bottom row, which polvane's window leaves alone and polvane386's scrolls.
    const std::string label = "label";
    for (std::size_t at = 0; at < label.size(); ++at)
      paint_cell(machine().screen, kTextRows, static_cast<int>(at) + 1, static_cast<std::uint8_t>(label[at]), 11);
    c.write(machine());
    EXPECT_EQ(printed_row_text(surface(), 1), c.top_row) << c.name;
    EXPECT_EQ(printed_text(surface()), screen_text(surface())) << c.name;
  }
}

// The line editor's cursor is drawn over the text, not printed.
TEST(PrintedText, LeavesOutTheLineEditorsCursor) {
  const Recording run =
      testing::run_script({"wait", "keys x", "wait", "keys 12", "wait", "snap waiting", "keys <Enter><Enter>"});
  const Surface& screen = testing::snapshot(run, "waiting");
  const std::string typed = "Range min. n1 (0 = END):12";
  EXPECT_EQ(printed_row_text(screen, 1), typed);
  EXPECT_NE(row_text(screen, 1), typed);  // the cursor stands in the cell after the 2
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

// Segments with both ends off the screen, for each pair of sides and corners
// the ends can lie beyond. Every crossing of an edge, and of an edge's line
// where an end beyond a corner is moved twice, falls on a whole pixel, worked
// out from the line's equation: whatever a program's rounding, it lands there.
using Ends = std::array<int, 4>;  // x1, y1, x2, y2

Ends reversed(const Ends& e) { return {e[2], e[3], e[0], e[1]}; }

struct Clipped {
  bool kept;
  Ends ends;
  int lit;  // the pixels draw_segment sets on a black screen
};

Clipped clip_and_draw(testing::TestMachine& test, const Ends& segment) {
  Clipped clipped{false, segment, 0};
  Ends& e = clipped.ends;
  clipped.kept = clip_segment(e[0], e[1], e[2], e[3]);
  clear_screen(*test.machine);
  draw_segment(*test.machine, static_cast<std::int16_t>(segment[0]), static_cast<std::int16_t>(segment[1]),
               static_cast<std::int16_t>(segment[2]), static_cast<std::int16_t>(segment[3]), 11);
  clipped.lit = lit_pixels(test.machine->screen.surface);
  return clipped;
}

TEST(Clipping, SegmentsAcrossTheScreenAreCutWhereTheyCrossItsEdges) {
  struct Case {
    const char* name;  // where the first end lies, then the second
    Ends segment, cut;
  };
  const Case cases[] = {
      {"left to right", {-30, 100, 669, 333}, {0, 110, 639, 323}},
      {"top to bottom", {100, -20, 620, 500}, {120, 0, 599, 479}},
      {"top to bottom, upright", {320, -100, 320, 600}, {320, 0, 320, 479}},
      {"right to left, level", {900, 240, -900, 240}, {639, 240, 0, 240}},
      {"left to top", {-20, 340, 170, -40}, {0, 300, 150, 0}},
      {"left to bottom", {-40, 380, 200, 500}, {0, 400, 158, 479}},
      {"right to top", {700, 100, 500, -100}, {639, 39, 600, 0}},
      {"right to bottom", {700, 300, 400, 600}, {639, 361, 521, 479}},
      {"left to top right, out at the top", {-100, 400, 800, -500}, {0, 300, 300, 0}},
      {"left to top right, out at the right", {-30, 410, 1230, -10}, {0, 400, 639, 187}},
      {"left to bottom right, out at the bottom", {-10, 10, 700, 720}, {0, 20, 459, 479}},
      {"left to bottom right, out at the right", {-30, 40, 1320, 490}, {0, 50, 639, 263}},
      {"right to top left", {700, 200, -300, -800}, {639, 139, 500, 0}},
      {"right to bottom left", {700, 100, -500, 1300}, {639, 161, 321, 479}},
      {"top to bottom left", {300, -50, -300, 550}, {250, 0, 0, 250}},
      {"top to bottom right", {200, -50, 900, 650}, {250, 0, 639, 389}},
      {"bottom to top left", {300, 600, -500, -200}, {179, 479, 0, 300}},
      {"bottom to top right", {400, 600, 1100, -100}, {521, 479, 639, 361}},
      {"top left to bottom right, in at the left", {-200, -100, 700, 800}, {0, 100, 379, 479}},
      {"top left to bottom right, in at the top", {-100, -200, 800, 700}, {100, 0, 579, 479}},
      {"top right to bottom left, top to bottom", {800, -200, -200, 800}, {600, 0, 121, 479}},
      {"top right to bottom left, right to left", {930, -10, -570, 490}, {639, 87, 0, 300}},
  };
  testing::TestMachine test;
  test.open();
  for (const Case& c : cases) {
    for (const bool reverse : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reverse ? ", the other way round" : ""));
      const Ends cut = reverse ? reversed(c.cut) : c.cut;
      const Clipped clipped = clip_and_draw(test, reverse ? reversed(c.segment) : c.segment);
      EXPECT_TRUE(clipped.kept);
      EXPECT_EQ(clipped.ends, cut);
      // Drawn from edge to edge: both cut ends, one pixel a step of the longer axis.
      EXPECT_TRUE(pixel_lit(test.machine->screen.surface, cut[0], cut[1]));
      EXPECT_TRUE(pixel_lit(test.machine->screen.surface, cut[2], cut[3]));
      EXPECT_EQ(clipped.lit, std::max(std::abs(cut[2] - cut[0]), std::abs(cut[3] - cut[1])) + 1);
    }
  }
}

// Segments with one end beyond an edge and the other on the screen. In the edge's terms u runs
// across it and v along it; the end beyond is (u0, v0), the one on the screen (u1, v1).
struct Edge {
  const char* name;
  bool along_x;  // the edge is a column: u is x
  int b;         // the edge's u
  int outward;   // the sign of u beyond it
};

struct AcrossAnEdge {
  Edge edge;
  int u0, v0, u1, v1;
  bool off_first;  // drawn from the end beyond
};

Ends drawn(const AcrossAnEdge& s) {
  const Ends e = s.edge.along_x ? Ends{s.u0, s.v0, s.u1, s.v1} : Ends{s.v0, s.u0, s.v1, s.u1};
  return s.off_first ? e : reversed(e);
}

// The segment as drawn, its end beyond the edge moved onto the edge at v.
Ends moved_onto_the_edge(const AcrossAnEdge& s, int v) {
  const Ends e = s.edge.along_x ? Ends{s.edge.b, v, s.u1, s.v1} : Ends{v, s.edge.b, s.v1, s.u1};
  return s.off_first ? e : reversed(e);
}

enum class Crossings { all, halves };

// How far the ends reach, in pixels: beyond the edge, inside it, and along it.
struct Reach {
  int beyond, inside;
  int v0_first, v0_last, v1_first, v1_last;
  Crossings kept;
};

// Every small segment; and longer ones, where a rounding error of single precision grows
// enough to move a crossing on a half to one side or the other.
constexpr Reach kReaches[] = {{4, 8, 200, 212, 200, 212, Crossings::all},
                              {32, 128, 200, 200, 136, 264, Crossings::halves}};

// Clips each segment of each reach either way round and compares with `cut`, the segment as
// it should be clipped; in each reach some of them must cross the edge on a half.
void clip_segments_across_each_edge(const std::function<Ends(const AcrossAnEdge&)>& cut) {
  const Edge edges[] = {
      {"left", true, 0, -1}, {"right", true, 639, 1}, {"top", false, 0, -1}, {"bottom", false, 479, 1}};
  for (const Reach& reach : kReaches) {
    int halves = 0;
    for (const Edge& edge : edges) {
      for (int beyond = 1; beyond <= reach.beyond; ++beyond) {
        for (int inside = 0; inside <= reach.inside; ++inside) {
          for (int v0 = reach.v0_first; v0 <= reach.v0_last; ++v0) {
            for (int v1 = reach.v1_first; v1 <= reach.v1_last; ++v1) {
              const int u0 = edge.b + edge.outward * beyond, u1 = edge.b - edge.outward * inside;
              const int twice_run = 2 * (v1 - v0) * (edge.b - u0);  // twice the crossing's v - v0, times D
              const bool half = twice_run % (u1 - u0) == 0 && (twice_run / (u1 - u0)) % 2 != 0;
              if (!half && reach.kept == Crossings::halves) continue;
              if (half) ++halves;
              for (const bool off_first : {true, false}) {
                const AcrossAnEdge segment{edge, u0, v0, u1, v1, off_first};
                Ends e = drawn(segment);
                SCOPED_TRACE(std::string(edge.name) + ": " + std::to_string(e[0]) + "," + std::to_string(e[1]) + " - " +
                             std::to_string(e[2]) + "," + std::to_string(e[3]));
                ASSERT_TRUE(clip_segment(e[0], e[1], e[2], e[3]));
                ASSERT_EQ(e, cut(segment));
              }
            }
          }
        }
      }
    }
    EXPECT_GT(halves, 0) << "no crossing fell on a half, reaching " << reach.beyond << " beyond";
  }
}

// polvane's crossing of an edge, for one end off the screen, as its rule reads in exact terms: of the
// run V over D, the whole steps q·j, then the rest r·j/D rounded to the nearest integer, halves away
// from zero.
std::int64_t rounded_half_away_from_zero(std::int64_t numerator, std::int64_t denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  const std::int64_t magnitude = (2 * std::abs(numerator) + denominator) / (2 * denominator);
  return numerator < 0 ? -magnitude : magnitude;
}

int exact_crossing(int u0, int v0, int u1, int v1, int b) {
  const std::int64_t d = u1 - u0, v = v1 - v0, j = b - u0;
  const std::int64_t q = v / d;  // truncated, so the rest r has the sign of v
  const std::int64_t r = v - q * d;
  return static_cast<int>(v0 + q * j + rounded_half_away_from_zero(r * j, d));
}

TEST(Clipping, AnEndOffTheScreenIsMovedToTheCrossingRoundedAsThisProgramRounds) {
  if (!is_polvane()) GTEST_SKIP() << "polvane386 crosses in single precision";
  clip_segments_across_each_edge(
      [](const AcrossAnEdge& s) { return moved_onto_the_edge(s, exact_crossing(s.u0, s.v0, s.u1, s.v1, s.edge.b)); });
}

// polvane386's crossing in exact fractions, with no floating point: the slope and the intercept
// through the segment's first point, each the single-precision value nearest its exact value; the
// crossing the single-precision value nearest e·a + c, or (e − c) / a; then the integer nearest
// that, halves to even.
__extension__ using Wide = __int128;  // the quotient's terms outgrow 64 bits

struct Fraction {
  Wide numerator = 0;
  Wide denominator = 1;  // positive, and the two share no factor
};

Fraction lowest_terms(Wide numerator, Wide denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  Wide a = numerator < 0 ? -numerator : numerator, b = denominator;
  while (b != 0) a = std::exchange(b, a % b);
  return {numerator / a, denominator / a};
}

Fraction whole(int n) { return {n, 1}; }
Fraction plus(Fraction a, Fraction b) {
  return lowest_terms(a.numerator * b.denominator + b.numerator * a.denominator, a.denominator * b.denominator);
}
Fraction minus(Fraction a, Fraction b) { return plus(a, {-b.numerator, b.denominator}); }
Fraction times(Fraction a, Fraction b) {
  return lowest_terms(a.numerator * b.numerator, a.denominator * b.denominator);
}
Fraction over(Fraction a, Fraction b) { return lowest_terms(a.numerator * b.denominator, a.denominator * b.numerator); }

// The integer part, towards minus infinity, and whether the rest is below, at or above a half.
struct Split {
  Wide floor;
  int rest_against_half;  // -1, 0 or 1
};

Split split(Wide numerator, Wide denominator) {
  Wide floor = numerator / denominator;
  if (floor * denominator > numerator) --floor;
  const Wide twice_rest = 2 * (numerator - floor * denominator);
  return {floor, twice_rest < denominator ? -1 : twice_rest > denominator ? 1 : 0};
}

Wide nearest_half_even(Wide numerator, Wide denominator) {
  const Split s = split(numerator, denominator);
  return s.floor + (s.rest_against_half > 0 || (s.rest_against_half == 0 && s.floor % 2 != 0) ? 1 : 0);
}

// The nearest value with a 24-bit significand, halves to an even one.
Fraction nearest_single(Fraction f) {
  if (f.numerator == 0) return f;
  const bool negative = f.numerator < 0;
  Wide magnitude = negative ? -f.numerator : f.numerator, denominator = f.denominator;
  int exponent = 0;  // the significand counts units of 2^-exponent
  const Wide low = Wide{1} << 23, high = Wide{1} << 24;
  for (; magnitude < low * denominator; ++exponent) magnitude *= 2;
  for (; magnitude >= high * denominator; --exponent) denominator *= 2;
  const Wide significand = nearest_half_even(magnitude, denominator) * (negative ? -1 : 1);
  return exponent >= 0 ? lowest_terms(significand, Wide{1} << exponent)
                       : Fraction{significand * (Wide{1} << -exponent), 1};
}

// The moved end's coordinate along the edge before it is rounded to an integer.
Fraction single_crossing(const AcrossAnEdge& s) {
  const Ends e = drawn(s);
  const Fraction a = nearest_single(lowest_terms(e[3] - e[1], e[2] - e[0]));
  const Fraction c = nearest_single(minus(whole(e[1]), times(whole(e[0]), a)));
  if (s.edge.along_x) return nearest_single(plus(times(whole(s.edge.b), a), c));
  return nearest_single(over(minus(whole(s.edge.b), c), a));
}

TEST(Clipping, AnEndOffTheScreenIsMovedToTheSingleCrossingRoundedHalvesToEven) {
  if (is_polvane()) GTEST_SKIP() << "polvane crosses in integers";
  int ties_down = 0, ties_up = 0, halves_missed = 0;
  clip_segments_across_each_edge([&](const AcrossAnEdge& s) {
    // Upright, the end is only clamped onto the edge.
    if (!s.edge.along_x && s.v0 == s.v1) return moved_onto_the_edge(s, s.v0);
    const Fraction crossing = single_crossing(s);
    const bool tie = crossing.denominator == 2;
    const bool exact_half = lowest_terms((s.v1 - s.v0) * (s.edge.b - s.u0), s.u1 - s.u0).denominator == 2;
    if (tie) ++(split(crossing.numerator, 2).floor % 2 == 0 ? ties_down : ties_up);
    if (exact_half && !tie) ++halves_missed;
    return moved_onto_the_edge(s, static_cast<int>(nearest_half_even(crossing.numerator, crossing.denominator)));
  });
  // Halves that single precision keeps, down to an even neighbour and up to one, and halves it
  // misses by a rounding error that decides the pixel.
  EXPECT_GT(ties_down, 0);
  EXPECT_GT(ties_up, 0);
  EXPECT_GT(halves_missed, 0);
}

// Both ends off the screen on sides that share no edge, the line passing a
// corner on the outside, at least 7 pixels off it; or both beyond one edge.
TEST(Clipping, SegmentsPassingTheScreenByAreDropped) {
  struct Case {
    const char* name;
    Ends segment;
  };
  const Case cases[] = {
      {"left to top", {-50, 20, 20, -50}},
      {"left to bottom", {-40, 470, 10, 520}},
      {"right to top", {660, 10, 630, -20}},
      {"right to bottom", {660, 470, 630, 500}},
      {"left to top right", {-50, 10, 700, -740}},
      {"left to bottom right", {-50, 470, 700, 1220}},
      {"right to top left", {660, 10, -100, -750}},
      {"right to bottom left", {660, 470, -100, 1230}},
      {"top to bottom left", {20, -50, -600, 570}},
      {"top to bottom right", {620, -50, 1300, 630}},
      {"bottom to top left", {20, 520, -600, -100}},
      {"bottom to top right", {630, 500, 1300, -170}},
      {"top left to bottom right, past the top right", {-100, -800, 1300, 600}},
      {"top left to bottom right, past the bottom left", {-700, -100, 700, 1300}},
      {"top right to bottom left, past the top left", {700, -800, -800, 700}},
      {"top right to bottom left, past the bottom right", {1300, -100, -100, 1300}},
      {"top left to top right", {-10, -10, 700, -5}},
      {"top right to bottom right", {700, -10, 650, 600}},
      {"bottom right to bottom left", {700, 500, -10, 600}},
      {"bottom left to top left", {-10, 600, -20, -10}},
  };
  testing::TestMachine test;
  test.open();
  for (const Case& c : cases) {
    for (const bool reverse : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reverse ? ", the other way round" : ""));
      const Clipped clipped = clip_and_draw(test, reverse ? reversed(c.segment) : c.segment);
      EXPECT_FALSE(clipped.kept);
      EXPECT_EQ(clipped.lit, 0);
    }
  }
}

}  // namespace
}  // namespace polvane
