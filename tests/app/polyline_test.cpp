// Building, drawing and smoothing one polyline.
#include "app/polyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "services/clock.h"
#include "services/random.h"
#include "services/screen.h"
#include "tests/support/machine_fixture.h"

namespace polvane {
namespace {

using testing::lit_pixels;

TEST(PolylineRows, EvenlySpacedFromTenToFourHundredEighty) {
  const std::int16_t four[] = {10, 128, 245, 362, 480};
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(polyline_row(k, 4), four[k]) << k;
  EXPECT_EQ(polyline_row(0, 32766), 10);
  EXPECT_EQ(polyline_row(32766, 32766), 480);
}

TEST(PolylineRows, UseSixtyFourBitMantissas) {
  // 95/188 rounded to 64 bits, times 470, falls just below 237.5: 247, where doubles give 248.
  EXPECT_EQ(polyline_row(95, 188), 247);
  EXPECT_EQ(polyline_row(190, 376), 247);
  EXPECT_EQ(polyline_row(94, 188), 245);
}

// Where the host's long double has a 64-bit mantissa it is the reference.
TEST(PolylineRows, MatchTheHostsExtendedPrecisionWhereItHasIt) {
  if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "long double is not 64-bit-mantissa here";
  for (int n : {1, 2, 3, 7, 10, 99, 188, 376, 1000, 4097, 9999, 32766}) {
    for (int k = 0; k <= n; ++k) {
      volatile long double quotient = static_cast<long double>(k) / n;
      volatile long double scaled = quotient * 470;
      volatile long double row = scaled + 10;
      const long double nearest = std::nearbyint(row);
      ASSERT_EQ(polyline_row(k, n), static_cast<int>(nearest)) << k << "/" << n;
    }
  }
}

class PolylineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test.open();
    set_colour(machine(), 11);
  }
  Machine& machine() { return *test.machine; }
  const Surface& surface() { return test.machine->screen.surface; }
  testing::TestMachine test;
  Polyline polyline;
};

// A window shows the surface only at the moments the program calls whole
// (the pause, a pass's end): each of them must show every segment drawn,
// never a point erased and not yet drawn again.
TEST_F(PolylineTest, EverySegmentStandsDrawnAtEachMomentCalledWhole) {
  const auto every_segment_drawn = [&] {
    testing::TestMachine redrawn;
    redrawn.machine->screen.surface = surface();
    set_colour(*redrawn.machine, 11);
    for (int k = 1; k <= polyline.count; ++k) {
      const auto i = static_cast<std::size_t>(k);
      draw_segment(*redrawn.machine, polyline.x[i - 1], polyline.y[i - 1], polyline.x[i], polyline.y[i]);
    }
    return redrawn.machine->screen.surface.pixels == surface().pixels;
  };
  int pause_moments = 0, pass_ends = 0;
  std::uint64_t paused_generation = 0;
  test.platform.on_picture_whole = [&] {
    if (pause_moments++ == 0) {
      EXPECT_TRUE(every_segment_drawn()) << "in the pause";
      paused_generation = surface().generation;
    } else {
      EXPECT_EQ(surface().generation, paused_generation) << "drawn on in the pause";
    }
  };
  test.platform.driver = [&](HeadlessMoment moment) {
    if (moment != HeadlessMoment::empty_poll) return;
    EXPECT_TRUE(every_segment_drawn()) << "after pass " << pass_ends + 1;
    if (++pass_ends == 5) test.platform.type_text("x");
  };
  EXPECT_EQ(run_count(machine(), polyline, 40), "x");
  EXPECT_GT(pause_moments, 0);
  EXPECT_EQ(pass_ends, 5);
}

TEST_F(PolylineTest, BuildDrawsOneRandomColumnPerPointInsideTheBand) {
  seed_random(machine(), 36000.5);
  build(machine(), polyline, 50);
  testing::TestMachine reference;
  seed_random(*reference.machine, 36000.5);
  for (int k = 0; k <= 50; ++k) {
    const double r = next_random(*reference.machine);
    EXPECT_EQ(polyline.x[static_cast<std::size_t>(k)], static_cast<std::int16_t>(std::nearbyint(160 + r * 320)));
    EXPECT_GE(polyline.x[static_cast<std::size_t>(k)], 160);
    EXPECT_LE(polyline.x[static_cast<std::size_t>(k)], 480);
    EXPECT_EQ(polyline.y[static_cast<std::size_t>(k)], polyline_row(k, 50));
  }
}

TEST_F(PolylineTest, OneSegmentDrawsNothing) {
  build(machine(), polyline, 1);
  draw_all(machine(), polyline);
  smoothing_pass(machine(), polyline);
  EXPECT_EQ(lit_pixels(surface()), 0);
}

TEST_F(PolylineTest, TwoSegmentsSettleAfterOnePass) {
  build(machine(), polyline, 2);
  polyline.x[0] = 161;
  polyline.x[1] = 400;
  polyline.x[2] = 164;
  draw_all(machine(), polyline);
  smoothing_pass(machine(), polyline);
  EXPECT_EQ(polyline.x[1], 162);  // 162.5 goes to the even neighbour
  const Surface after_one = surface();
  smoothing_pass(machine(), polyline);
  EXPECT_EQ(polyline.x[1], 162);
  EXPECT_EQ(surface().pixels, after_one.pixels);
}

TEST_F(PolylineTest, PassUpdatesInPlaceFromTheLeft) {
  build(machine(), polyline, 4);
  const std::int16_t start[] = {200, 400, 200, 400, 300};
  for (int k = 0; k <= 4; ++k) polyline.x[static_cast<std::size_t>(k)] = start[k];
  smoothing_pass(machine(), polyline);
  // x1 = (200 + 200) / 2 = 200; x2 = (200 + 400) / 2 = 300; x3 = (300 + 300) / 2 = 300.
  EXPECT_EQ(polyline.x[1], 200);
  EXPECT_EQ(polyline.x[2], 300);
  EXPECT_EQ(polyline.x[3], 300);
}

}  // namespace
}  // namespace polvane

namespace polvane {
namespace {

// The pause ends at its first clock read in the second tick after its start,
// 0.10 s or more on either program's clock; across midnight too. It reads the
// clock every microsecond, but before every 64th read it looks at the keys
// (64 us): from a start S its reads fall at S + 128 m + 66 ... S + 128 m + 129.
TEST(Pause, EndsAtTheFirstReadTwoTicksOn) {
  struct Case {
    const char* name;
    std::int64_t start_us;
    std::int64_t waited_us;
  };
  const Case cases[] = {
      // Ticks 786 520 to 786 522, which begins 108 779 us on: a read falls there.
      {"noon", 43'200'000'000, 108'779},
      // Ticks 1 573 038 to the day's last, short, tick, which begins 57 855 us on.
      {"into the day's last tick", kDayUs - 60'000, 57'855},
      // The first read is at midnight, tick 0; tick 2 begins 109 852 us on,
      // while the keys are looked at: the next read is at 109 890. polvane's
      // clock then shows just the 0.1 s it waits for.
      {"from midnight", kDayUs - 1, 109'890},
      // Across midnight: from tick 1 573 039, which began 57 071 us before it, through the day's short
      // last tick and tick 0 to tick 1, 54 926 us after midnight. The clock then reads 0.05 s (polvane)
      // or 0.0549 s, and the pause has waited as long only as the day's end is counted in: 0.11 s on
      // either clock. That read falls while the keys are looked at; the next is at 84 930.
      {"across midnight", kDayUs - 30'000, 84'930},
  };
  // A pause that misses its end would read the clock for ever: a second is plenty.
  struct RanOn {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestMachine test{HeadlessPlatform(c.start_us)};
    test.platform.driver = [&](HeadlessMoment) {
      if (test.platform.clock_us() - c.start_us > 1'000'000) throw RanOn{};
    };
    EXPECT_NO_THROW(pause(*test.machine)) << "the pause went on past a second";
    EXPECT_EQ(test.platform.clock_us() - c.start_us, c.waited_us);
  }
}

}  // namespace
}  // namespace polvane
