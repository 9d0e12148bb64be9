// The same pass with the desktop backend presenting at the display's pace:
// under X when DISPLAY is set, else in SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/pass_setup.h"
#include "platform/sdl/sdl_platform.h"

namespace polvane {
namespace {

void BM_SmoothingPassDesktop(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SdlPlatform platform("polvane bench", {});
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
    Polyline polyline;
    prepare_polyline(*machine, polyline, static_cast<std::int16_t>(state.range(0)));
    run_passes(state, *machine, polyline);
    host.close_screen();
    return 0;
  });
}
BENCHMARK(BM_SmoothingPassDesktop)->Arg(1000)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace polvane
