// Any signed 16-bit end points into draw_segment: nothing is set off the
// screen, and drawing then erasing the same segment leaves the screen black.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/headless/headless_platform.h"
#include "services/screen.h"
#include "services/segment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::int16_t end_points[4];
  std::memcpy(end_points, data, sizeof end_points);
  int x1 = end_points[0], y1 = end_points[1], x2 = end_points[2], y2 = end_points[3];
  if (polvane::clip_segment(x1, y1, x2, y2)) {
    for (const int x : {x1, x2})
      if (x < 0 || x > 639) std::abort();
    for (const int y : {y1, y2})
      if (y < 0 || y > 479) std::abort();
  }
  static polvane::HeadlessPlatform platform;
  static auto machine = std::make_unique<polvane::Machine>(platform);
  static bool opened = false;
  if (!opened) {
    polvane::open_screen(*machine);
    opened = true;
  }
  polvane::draw_segment(*machine, end_points[0], end_points[1], end_points[2], end_points[3], 11);
  polvane::draw_segment(*machine, end_points[0], end_points[1], end_points[2], end_points[3], 0);
  for (const std::uint8_t pixel : machine->screen.surface.pixels) {
    if (pixel != 0) std::abort();
  }
  return 0;
}
