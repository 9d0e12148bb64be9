// The same pass with the desktop backend presenting at the display's pace:
// under X when DISPLAY is set, else in SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/polyline.h"
#include "platform/sdl/sdl_platform.h"
#include "services/random.h"
#include "services/screen.h"

namespace polvane {
namespace {

void BM_SmoothingPassDesktop(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SdlPlatform platform("polvane bench");
  // The passes run on the program's thread, as in the program; this thread keeps the window.
  platform.run([&](Platform& host) {
    auto machine = std::make_unique<Machine>(host);
    Surface probe;
    std::string reason;
    if (!host.open_screen(probe, reason)) {
      state.SkipWithError(("no screen: " + reason).c_str());
      return 1;
    }
    host.close_screen();
    open_screen(*machine);
    set_colour(*machine, 11);
    seed_random(*machine, 36000.5);
    const auto n = static_cast<std::int16_t>(state.range(0));
    Polyline polyline;
    build(*machine, polyline, n);
    draw_all(*machine, polyline);
    for (auto _ : state) {
      smoothing_pass(*machine, polyline);
      benchmark::DoNotOptimize(poll_key(*machine));
    }
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    host.close_screen();
    return 0;
  });
}
BENCHMARK(BM_SmoothingPassDesktop)->Arg(1000)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace polvane
