// How fast the passes run: draw_segment on its own, a whole smoothing pass
// through the services on the headless machine, and, beside it, the floor:
// the same pass as a bare loop over a byte array. Build with optimisation.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "bench/bare_pass.h"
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

// The floor (bare_pass.h), in the same process.
void BM_BareLoopPass(benchmark::State& state) {
  const auto n = static_cast<std::int16_t>(state.range(0));
  HeadlessPlatform platform;
  auto machine = std::make_unique<Machine>(platform);
  Polyline polyline;
  build_bare_polyline(*machine, polyline, n);
  std::vector<std::uint8_t> pixels(kBareScreenBytes);
  for (auto _ : state) {
    bare_loop_pass(pixels.data(), polyline);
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
