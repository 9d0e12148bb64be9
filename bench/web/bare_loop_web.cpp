// The bare loop (bare_pass.h) as WebAssembly, for the benchmark page, which
// times its passes: built as the page's-thread code is, though with no
// Asyncify, so it is the simplest build of the loop a browser runs.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bare_pass.h"
#include "platform/headless/headless_platform.h"

namespace {

struct BareLoop {
  polvane::HeadlessPlatform platform;
  std::unique_ptr<polvane::Machine> machine;
  polvane::Polyline polyline;
  std::vector<std::uint8_t> pixels;
};

BareLoop& bare_loop() {
  static BareLoop loop;
  return loop;
}

}  // namespace

// The polyline of n segments, from the native benchmark's seed, on a blank screen.
extern "C" EMSCRIPTEN_KEEPALIVE void bare_loop_prepare(int n) {
  BareLoop& loop = bare_loop();
  loop.machine = std::make_unique<polvane::Machine>(loop.platform);
  polvane::build_bare_polyline(*loop.machine, loop.polyline, static_cast<std::int16_t>(n));
  loop.pixels.assign(polvane::kBareScreenBytes, 0);
}

// `count` passes over the prepared polyline, back to back.
extern "C" EMSCRIPTEN_KEEPALIVE void bare_loop_passes(int count) {
  BareLoop& loop = bare_loop();
  for (int i = 0; i < count; ++i) polvane::bare_loop_pass(loop.pixels.data(), loop.polyline);
}
