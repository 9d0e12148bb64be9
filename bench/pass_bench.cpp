// How fast the passes run: draw_segment on its own, a whole smoothing pass
// through the services on the headless machine, and, beside it, the floor:
// the same pass as a bare loop over a byte array. Build with optimisation.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/pass_setup.h"
#include "platform/headless/headless_platform.h"
#include "services/random.h"
#include "services/screen.h"
#include "services/segment.h"

namespace polvane {
namespace {

struct Segment {
  std::int16_t x1, y1, x2, y2;
};

std::vector<Segment> segments_like(int kind) {
  std::mt19937 random(5);
  std::vector<Segment> segments;
  for (int i = 0; i < 4096; ++i) {
    const auto x = static_cast<std::int16_t>(160 + random() % 320);
    const auto y = static_cast<std::int16_t>(10 + random() % 400);
    if (kind == 0) {  // short and steep, as a large N gives them
      segments.push_back(
          {x, y, static_cast<std::int16_t>(x + static_cast<int>(random() % 3) - 1), static_cast<std::int16_t>(y + 1)});
    } else if (kind == 1) {  // long and flat
      segments.push_back({160, y, 480, static_cast<std::int16_t>(y + 40)});
    } else {  // cut at the bottom edge
      segments.push_back({x, 470, static_cast<std::int16_t>(x + 30), 480});
    }
  }
  return segments;
}

void BM_DrawSegment(benchmark::State& state) {
  HeadlessPlatform platform;
  auto machine = std::make_unique<Machine>(platform);
  open_screen(*machine);
  const std::vector<Segment> segments = segments_like(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    const Segment& s = segments[i++ & 4095];
    draw_segment(*machine, s.x1, s.y1, s.x2, s.y2, 11);
  }
  benchmark::DoNotOptimize(machine->screen.surface.pixels.data());
  state.counters["segments/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(state.range(0) == 0 ? "short steep" : state.range(0) == 1 ? "long flat" : "clipped");
}
BENCHMARK(BM_DrawSegment)->Arg(0)->Arg(1)->Arg(2);

// One whole pass, erase, average, redraw, then the poll, through the real services.
void BM_SmoothingPass(benchmark::State& state) {
  HeadlessPlatform platform;
  auto machine = std::make_unique<Machine>(platform);
  Polyline polyline;
  prepare_polyline(*machine, polyline, static_cast<std::int16_t>(state.range(0)));
  run_passes(state, *machine, polyline);
}
// 1001 is the page's benchmark: no typed answer gives 1000, as the count grows by a tenth first (910 runs 1001).
BENCHMARK(BM_SmoothingPass)->Arg(10)->Arg(100)->Arg(1000)->Arg(1001)->Arg(10000)->Arg(32766)->UseRealTime();

// The floor: the same pass as the simplest loop that does the same work, on a bare byte array.
template <int kScale, int kOffset>
void bare_segment(std::uint8_t* pixels, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (y2 > 479 || y1 > 479) {  // only the last segment reaches row 480: cut it there
    if (y1 > 479 && y2 > 479) return;
    if (y1 > 479) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    x2 = x1 + static_cast<int>(std::lround(static_cast<double>(x2 - x1) * (479 - y1) / (y2 - y1)));
    y2 = 479;
  }
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1, dy = std::abs(y2 - y1), step_y = y2 >= y1 ? 640 : -640;
  int at = y1 * 640 + x1;
  if (dy < dx) {
    for (int m = 0, r = kOffset * dx; m <= dx; ++m, ++at) {
      pixels[at] = colour;
      if ((r += kScale * dy) >= kScale * dx) r -= kScale * dx, at += step_y;
    }
  } else {
    for (int m = 0, r = kOffset * dy; m <= dy; ++m, at += step_y) {
      pixels[at] = colour;
      if (dx != 0 && (r += kScale * dx) >= kScale * dy) r -= kScale * dy, ++at;
    }
  }
}

template <int kScale, int kOffset>
void bare_pass(std::uint8_t* pixels, std::int16_t* x, const std::int16_t* y, int n) {
  for (int k = 1; k < n; ++k) {
    bare_segment<kScale, kOffset>(pixels, x[k - 1], y[k - 1], x[k], y[k], 0);
    bare_segment<kScale, kOffset>(pixels, x[k], y[k], x[k + 1], y[k + 1], 0);
    x[k] = static_cast<std::int16_t>(std::lrint(x[k - 1] * 0.5 + x[k + 1] * 0.5));
    bare_segment<kScale, kOffset>(pixels, x[k - 1], y[k - 1], x[k], y[k], 11);
    bare_segment<kScale, kOffset>(pixels, x[k], y[k], x[k + 1], y[k + 1], 11);
  }
}

void BM_BareLoopPass(benchmark::State& state) {
  const auto n = static_cast<std::int16_t>(state.range(0));
  HeadlessPlatform platform;
  auto machine = std::make_unique<Machine>(platform);
  seed_random(*machine, 36000.5);
  Polyline polyline;
  build(*machine, polyline, n);
  std::vector<std::uint8_t> pixels(640 * 480);
  for (auto _ : state) {
    if (is_polvane())
      bare_pass<4, 3>(pixels.data(), polyline.x.get(), polyline.y.get(), n);
    else
      bare_pass<2, 1>(pixels.data(), polyline.x.get(), polyline.y.get(), n);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["passes/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["segments/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 4.0 * (n - 1), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareLoopPass)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Arg(32766)->UseRealTime();

}  // namespace
}  // namespace polvane

BENCHMARK_MAIN();
