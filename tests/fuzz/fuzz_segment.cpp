// Any signed 16-bit end points into draw_segment. Every pixel it sets lies
// on the screen, inside the segment's bounding box (polvane386: give or take
// a pixel along the line) and near the line through the end points; a
// segment wholly on the screen sets max(|dx|, |dy|) + 1 pixels; erasing it
// leaves the screen black, and erasing it the other way round does too
// wherever the two ways clip it alike. Where they may differ (polvane386,
// see its segment.cpp), the difference is held to what it says.
// A segment that passes well inside the screen is kept both ways round, and
// drawn, wherever its ends lie.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/headless/headless_platform.h"
#include "services/machine.h"
#include "services/screen.h"
#include "services/segment.h"

namespace {

using polvane::kSurfaceHeight;
using polvane::kSurfaceWidth;

constexpr int kMaxX = kSurfaceWidth - 1, kMaxY = kSurfaceHeight - 1;

void require(bool condition) {
  if (!condition) std::abort();
}

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};

struct Segment {
  Point from, to;
};

bool on_screen(Point p) { return p.x >= 0 && p.x <= kMaxX && p.y >= 0 && p.y <= kMaxY; }

// Whether p lies within num/den of a pixel of the line through the segment,
// measured along the minor axis: the rasteriser's own rounding error.
bool near_line(Point p, const Segment& line, std::int64_t num, std::int64_t den) {
  const std::int64_t dx = line.to.x - line.from.x, dy = line.to.y - line.from.y;
  const std::int64_t major = std::max(std::abs(dx), std::abs(dy));
  if (major == 0) return p == line.from;
  const std::int64_t cross = (p.y - line.from.y) * dx - (p.x - line.from.x) * dy;
  return std::abs(cross) * den <= num * major;
}

// How far inside every edge a segment must pass to count as crossing the
// screen: beyond the two pixels clipping may put an end off the line, so
// rounding at an edge cannot make a clipper miss it.
constexpr int kInsideMargin = 4;

// Whether the segment meets the screen shrunk by kInsideMargin, decided
// exactly from its end points: its box overlaps that rectangle and the
// rectangle's corners do not all lie strictly on one side of its line.
bool passes_well_inside(const Segment& s) {
  const int left = kInsideMargin, right = kMaxX - kInsideMargin;
  const int top = kInsideMargin, bottom = kMaxY - kInsideMargin;
  if (std::max(s.from.x, s.to.x) < left || std::min(s.from.x, s.to.x) > right) return false;
  if (std::max(s.from.y, s.to.y) < top || std::min(s.from.y, s.to.y) > bottom) return false;
  const std::int64_t dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
  int above = 0, below = 0;
  for (const Point p : {Point{left, top}, Point{right, top}, Point{left, bottom}, Point{right, bottom}}) {
    const std::int64_t cross = (p.y - s.from.y) * dx - (p.x - s.from.x) * dy;
    if (cross > 0) ++above;
    if (cross < 0) ++below;
  }
  return above < 4 && below < 4;
}

bool in_box(Point p, const Segment& s, int grow_x = 0, int grow_y = 0) {
  return p.x >= std::min(s.from.x, s.to.x) - grow_x && p.x <= std::max(s.from.x, s.to.x) + grow_x &&
         p.y >= std::min(s.from.y, s.to.y) - grow_y && p.y <= std::max(s.from.y, s.to.y) + grow_y;
}

struct Tolerance {
  std::int64_t num, den;
};

bool is_polvane386() { return polvane::this_program() == polvane::Program::polvane386; }

// Where a clipped end, and so any pixel drawn, may lie. polvane386 works a
// crossing out from the intercept in single precision; on a nearly upright or
// flat line its rounding can carry an end a pixel past the other end, along
// the line. Across it the box holds.
bool in_reach(Point p, const Segment& s) {
  if (!is_polvane386()) return in_box(p, s);
  const bool steep = std::abs(s.to.y - s.from.y) > std::abs(s.to.x - s.from.x);
  return in_box(p, s, steep ? 0 : 1, steep ? 1 : 0);
}

// How far the rasteriser may put a pixel off the line through its ends:
// polvane steps the minor coordinate once its fraction reaches a quarter,
// polvane386 at a half.
Tolerance raster_tolerance() { return is_polvane386() ? Tolerance{1, 2} : Tolerance{3, 4}; }

// Whether the outside end `out`, the other end being on the screen, needs a
// single move: it lies beyond one edge only and crosses that edge well
// inside the screen, so rounding the crossing cannot take it off again.
bool moves_once(Point out, Point in) {
  const bool beyond_x = out.x < 0 || out.x > kMaxX, beyond_y = out.y < 0 || out.y > kMaxY;
  if (beyond_x == beyond_y) return false;
  const int edge = beyond_x ? (out.x < 0 ? 0 : kMaxX) : (out.y < 0 ? 0 : kMaxY);
  const std::int64_t u0 = beyond_x ? out.x : out.y, v0 = beyond_x ? out.y : out.x;
  const std::int64_t u1 = beyond_x ? in.x : in.y, v1 = beyond_x ? in.y : in.x;
  const int v_max = beyond_x ? kMaxY : kMaxX;
  std::int64_t den = u1 - u0, num = v0 * den + (edge - u0) * (v1 - v0);  // the crossing is num / den
  if (den < 0) {
    den = -den;
    num = -num;
  }
  return num >= den && num <= (v_max - 1) * den;
}

// How far a clipped end may lie off the true line. polvane386 rounds each end
// from the one slope and intercept of the segment, in single precision: half
// a pixel and a little. polvane moves an end from where the last move left
// it, half a pixel a move: two moves for an end, and the second end's moves
// start from the first end's rounding.
Tolerance end_tolerance(const Segment& s, Point end_was) {
  if (is_polvane386()) return {17, 32};
  const bool from_in = on_screen(s.from), to_in = on_screen(s.to);
  if (from_in && to_in) return {0, 1};
  if (from_in || to_in) return moves_once(end_was, from_in ? s.from : s.to) ? Tolerance{1, 2} : Tolerance{1, 1};
  return {2, 1};
}

// Clips one way round and checks the ends; returns whether anything is kept.
bool clip_checked(const Segment& s, Segment& clipped) {
  clipped = s;
  if (!polvane::clip_segment(clipped.from.x, clipped.from.y, clipped.to.x, clipped.to.y)) return false;
  for (const auto& [end, was] : {std::pair{clipped.from, s.from}, std::pair{clipped.to, s.to}}) {
    require(on_screen(end) && in_reach(end, s));
    if (on_screen(was)) require(end == was);  // an end on the screen stays
    const Tolerance t = end_tolerance(s, was);
    require(near_line(end, s, t.num, t.den));
  }
  return true;
}

bool same_ends(const Segment& a, const Segment& b) {
  return (a.from == b.from && a.to == b.to) || (a.from == b.to && a.to == b.from);
}

bool corner(Point p) { return (p.x == 0 || p.x == kMaxX) && (p.y == 0 || p.y == kMaxY); }

// One pixel apart along an edge of the screen both lie on, or the same.
bool one_step_along_an_edge(Point a, Point b) {
  if (a == b) return true;
  if (a.x == b.x && (a.x == 0 || a.x == kMaxX)) return std::abs(a.y - b.y) == 1;
  if (a.y == b.y && (a.y == 0 || a.y == kMaxY)) return std::abs(a.x - b.x) == 1;
  return false;
}

// What polvane386 allows between the two ways round of a clipped segment.
void require_near_reverse(bool kept, const Segment& forward, bool kept_reversed, const Segment& reversed) {
  if (kept != kept_reversed) {
    const Segment& only = kept ? forward : reversed;
    require(only.from == only.to && corner(only.from));
    return;
  }
  if (kept)
    require(one_step_along_an_edge(forward.from, reversed.to) && one_step_along_an_edge(forward.to, reversed.from));
}

polvane::Machine& black_screen() {
  static polvane::HeadlessPlatform platform;
  static auto machine = std::make_unique<polvane::Machine>(platform);
  static bool opened = false;
  if (!opened) {
    polvane::open_screen(*machine);
    opened = true;
  }
  return *machine;
}

void draw(polvane::Machine& machine, const Segment& s, std::uint8_t colour) {
  polvane::draw_segment(machine, static_cast<std::int16_t>(s.from.x), static_cast<std::int16_t>(s.from.y),
                        static_cast<std::int16_t>(s.to.x), static_cast<std::int16_t>(s.to.y), colour);
}

bool all_black(const polvane::Machine& machine) {
  static const polvane::Surface black{};
  const auto& pixels = machine.screen.surface.pixels;
  return std::memcmp(pixels.data(), black.pixels.data(), pixels.size()) == 0;
}

// Calls `visit` with every pixel that is not black; black stretches are
// passed over eight at a time, which keeps the target quick.
template <typename Visit>
void each_lit(const polvane::Surface& surface, Visit visit) {
  const auto& pixels = surface.pixels;
  for (std::size_t at = 0; at < pixels.size(); at += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, pixels.data() + at, sizeof eight);
    if (eight == 0) continue;
    for (std::size_t i = at; i < at + 8; ++i)
      if (pixels[i] != 0)
        visit(Point{static_cast<int>(i % kSurfaceWidth), static_cast<int>(i / kSurfaceWidth)}, pixels[i]);
  }
}

constexpr std::uint8_t kInk = 11;

// The pixels a drawing set, each checked against the true line and the
// clipped one.
void check_drawn(const polvane::Machine& machine, const Segment& s, bool kept, const Segment& clipped) {
  const Tolerance raster = raster_tolerance();
  const Tolerance end = end_tolerance(s, on_screen(s.from) ? s.to : s.from);
  const Tolerance whole{raster.num * end.den + end.num * raster.den, raster.den * end.den};
  std::int64_t count = 0;
  each_lit(machine.screen.surface, [&](Point p, std::uint8_t pixel) {
    require(kept && pixel == kInk && in_reach(p, s) && in_box(p, clipped));
    require(near_line(p, clipped, raster.num, raster.den));
    require(near_line(p, s, whole.num, whole.den));
    ++count;
  });
  if (!kept) return;
  const auto lit = [&](Point p) {
    return machine.screen.surface.pixels[static_cast<std::size_t>(p.y * kSurfaceWidth + p.x)] == kInk;
  };
  require(lit(clipped.from) && lit(clipped.to));
  const int dx = clipped.to.x - clipped.from.x, dy = clipped.to.y - clipped.from.y;
  require(count == std::max(std::abs(dx), std::abs(dy)) + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::int16_t end_points[4];
  std::memcpy(end_points, data, sizeof end_points);
  const Segment s{{end_points[0], end_points[1]}, {end_points[2], end_points[3]}};
  const Segment reverse{s.to, s.from};

  Segment clipped, clipped_reverse;
  const bool kept = clip_checked(s, clipped);
  const bool kept_reverse = clip_checked(reverse, clipped_reverse);
  const bool alike = kept == kept_reverse && (!kept || same_ends(clipped, clipped_reverse));
  // Only clipping can tell the two ways apart, and polvane moves an end
  // only from the end on the screen when there is one.
  if (on_screen(s.from) && on_screen(s.to)) require(alike);
  if (!is_polvane386() && (on_screen(s.from) || on_screen(s.to))) require(alike);
  if (is_polvane386()) require_near_reverse(kept, clipped, kept_reverse, clipped_reverse);
  const bool crosses = passes_well_inside(s);
  if (crosses) require(kept && kept_reverse);

  polvane::Machine& machine = black_screen();
  draw(machine, s, kInk);
  check_drawn(machine, s, kept, clipped);
  if (crosses) require(!all_black(machine));
  draw(machine, s, 0);
  require(all_black(machine));

  draw(machine, s, kInk);
  draw(machine, reverse, 0);
  if (alike) require(all_black(machine));
  machine.screen.surface.pixels.fill(0);
  return 0;
}
