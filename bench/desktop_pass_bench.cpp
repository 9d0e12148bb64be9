// The same pass with the desktop backend presenting at the display's pace:
// under X when DISPLAY is set, else in SDL's offscreen driver.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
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
  SdlPlatform platform("polvane bench", {}, 0);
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

double process_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// --pace P: a small polyline's passes at P a second, how close to P they
// come, and what they cost the machine, in cores, over every thread.
void BM_PacedPassesDesktop(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const auto pace = static_cast<int>(state.range(0));
  SdlPlatform platform("polvane bench", {}, pace);
  platform.run([&](Platform& host) {
    auto machine = std::make_unique<Machine>(host);
    Polyline polyline;
    prepare_polyline(*machine, polyline, 15);
    const double cpu_before = process_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    run_passes(state, *machine, polyline);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["of_the_pace"] = static_cast<double>(state.iterations()) / seconds / pace;
    state.counters["cores"] = (process_cpu_seconds() - cpu_before) / seconds;
    host.close_screen();
    return 0;
  });
}
BENCHMARK(BM_PacedPassesDesktop)->Arg(100)->Arg(1000)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace polvane
