// The program on a thread of its own: it sleeps on the link's condition
// variable, which the page's thread signals.
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/web/program_way.h"

namespace polvane {

void start_run(std::function<void()> run) { std::thread(std::move(run)).detach(); }

void sleep_until_news(PageLink& link, const std::function<bool()>& news, std::optional<double> timeout_ms) {
  std::unique_lock<std::mutex> hold(link.lock);
  if (timeout_ms) {
    link.program_wakes.wait_for(hold, std::chrono::duration<double, std::milli>(*timeout_ms), news);
  } else {
    link.program_wakes.wait(hold, news);
  }
}

void wake_program(PageLink& link) { link.program_wakes.notify_all(); }

void give_the_page_its_turn() {}

}  // namespace polvane
