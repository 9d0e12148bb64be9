// The start every pass benchmark shares: a screen, a seeded polyline of n
// segments, drawn; then passes and polls as the program makes them.
#pragma once

#include <benchmark/benchmark.h>

#include "app/polyline.h"
#include "services/random.h"
#include "services/screen.h"

namespace polvane {

inline void prepare_polyline(Machine& machine, Polyline& polyline, std::int16_t n) {
  open_screen(machine);
  set_colour(machine, 11);
  seed_random(machine, 36000.5);
  build(machine, polyline, n);
  draw_all(machine, polyline);
}

inline void run_passes(benchmark::State& state, Machine& machine, Polyline& polyline) {
  for (auto _ : state) {
    smoothing_pass(machine, polyline);
    benchmark::DoNotOptimize(poll_key(machine));
  }
  state.counters["passes/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["segments/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 4.0 * (polyline.count - 1), benchmark::Counter::kIsRate);
}

}  // namespace polvane
