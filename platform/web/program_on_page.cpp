// The program on the page's thread, built with Asyncify: where it sleeps, its
// stack is put aside and the thread goes back to the browser, which runs the
// page's frames and events until a timer, a key or the page shown again
// resumes it. A wake never resumes it inside the handler that woke it: the
// program goes on once that handler is over.
#include <emscripten.h>

#include "platform/web/program_way.h"

// clang-format off
// Sleeps until the page's clock (performance.now) reaches deadline_ms, if it
// has one, or until woken. The sleep begins with a message rather than a
// timer: a timer set in a timer's callback, as a paced pass's would be, waits
// at least 4 ms.
EM_ASYNC_JS(void, js_sleep, (int has_deadline, double deadline_ms), {
  if (!Module.polvaneTurns) {
    const channel = new MessageChannel();
    const waiting = [];
    channel.port1.onmessage = () => waiting.shift()();
    Module.polvaneTurns = (then) => { waiting.push(then); channel.port2.postMessage(null); };
  }
  await new Promise((resolve) => {
    let timer = null;
    const wake = () => {
      if (Module.polvaneWake !== wake) return;
      Module.polvaneWake = null;
      clearTimeout(timer);
      resolve();
    };
    Module.polvaneWake = wake;
    Module.polvaneTurns(() => {
      if (Module.polvaneWake !== wake || !has_deadline) return;
      const left_ms = deadline_ms - performance.now();
      if (left_ms > 0) timer = setTimeout(wake, left_ms);
      else wake();
    });
  });
});
EM_JS(void, js_wake, (), { if (Module.polvaneWake) Module.polvaneWake(); });
// clang-format on

namespace polvane {
namespace {

double last_turn_ms = 0.0;  // when the program last slept, on the page's clock

void sleep_until(bool has_deadline, double deadline_ms) {
  js_sleep(has_deadline ? 1 : 0, deadline_ms);
  last_turn_ms = emscripten_get_now();
}

}  // namespace

void start_run(std::function<void()> run) { run(); }

void sleep_until_news(PageLink&, const std::function<bool()>& news, std::optional<double> timeout_ms) {
  // Nothing the page does can change news() while the program runs, only while it sleeps.
  if (news()) return;
  sleep_until(timeout_ms.has_value(), emscripten_get_now() + timeout_ms.value_or(0.0));
}

void wake_program(PageLink&) { js_wake(); }

void give_the_page_its_turn() {
  const double now_ms = emscripten_get_now();
  if (now_ms - last_turn_ms >= static_cast<double>(kFrameUs) / 1000.0) sleep_until(true, now_ms);
}

}  // namespace polvane
