#include "platform/web/page_link.h"

#include <emscripten.h>

#include <array>
#include <vector>

#include "platform/shared/palette.h"
#include "platform/web/program_way.h"

// clang-format off
EM_JS(void, js_present, (const std::uint32_t* rgba, int width, int height), {
  polvane.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// clang-format on

namespace polvane {

PageLink& page_link() {
  static PageLink link;
  return link;
}

void deliver(PageLink& link, const KeyEvent& event) {
  {
    const std::lock_guard<std::mutex> hold(link.lock);
    if (event.kind == KeyEventKind::break_request) link.break_requested = true;
    push_key_events(link.keys, {&event, 1});
  }
  wake_program(link);
}

void begin_run(PageLink& link, int pace, bool page_hidden) {
  const std::lock_guard<std::mutex> hold(link.lock);
  clear_key_events(link.keys);
  link.break_requested = false;
  link.record = RunRecord{};
  link.pace.store(pace);
  link.page_hidden.store(page_hidden);
  link.waiting.store(false);
  link.passes.store(0);
  link.running.store(true);
}

}  // namespace polvane

// ---- What the page calls, on its own thread.

// The page's Break button: Ctrl+Break for keyboards without a Pause key.
extern "C" EMSCRIPTEN_KEEPALIVE void polvane_break() {
  polvane::PageLink& link = polvane::page_link();
  if (link.running) polvane::deliver(link, {polvane::KeyEventKind::break_request, 0, 0});
}

// The page was hidden or shown again: while it is hidden the passes wait.
extern "C" EMSCRIPTEN_KEEPALIVE void polvane_set_page_hidden(int hidden) {
  polvane::PageLink& link = polvane::page_link();
  {
    const std::lock_guard<std::mutex> hold(link.lock);
    link.page_hidden.store(hidden != 0);
  }
  polvane::wake_program(link);
}

// The page's pace control: at most so many passes a second, 0 for full speed.
extern "C" EMSCRIPTEN_KEEPALIVE void polvane_set_pace(int passes_a_second) {
  polvane::page_link().pace.store(passes_a_second);
}

// The page's pass counter, for its rate, a test and the benchmark page.
extern "C" EMSCRIPTEN_KEEPALIVE double polvane_passes() {
  return static_cast<double>(polvane::page_link().passes.load(std::memory_order_relaxed));
}

// Whether the program sleeps until a key comes.
extern "C" EMSCRIPTEN_KEEPALIVE int polvane_waiting() { return polvane::page_link().waiting.load() ? 1 : 0; }

// The page's animation frame: the newest whole picture, unless it is shown already.
extern "C" EMSCRIPTEN_KEEPALIVE void polvane_show_frame() {
  // A canvas pixel is red, green, blue, alpha in memory: one little-endian word.
  static const std::array<std::uint32_t, 16> canvas_colours =
      polvane::packed_palette({.red = 0, .green = 8, .blue = 16});
  static std::vector<std::uint32_t> rgba(polvane::kSurfaceWidth * polvane::kSurfaceHeight);
  polvane::PageLink& link = polvane::page_link();
  {
    const std::lock_guard<std::mutex> hold(link.lock);
    if (link.frame_number == link.frame_shown) return;
    link.frame_shown = link.frame_number;
    std::uint32_t* out = rgba.data();
    for (const std::uint8_t index : link.frame.pixels) *out++ = canvas_colours[index & 0x0Fu];
  }
  js_present(rgba.data(), polvane::kSurfaceWidth, polvane::kSurfaceHeight);
}
