#include "tools/headless/stop_signals.h"

#include <cstring>

namespace polvane {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t received = 0;

// All a handler may safely do: the driver looks at the flag at its moments,
// and the headless machine never blocks, so one comes soon.
extern "C" void on_stop_signal(int signal_number) {
  if (received == 0) received = signal_number;
}

}  // namespace

void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : kStopSignals) sigaddset(&action.sa_mask, signal_number);
  for (const int signal_number : kStopSignals) {
    struct sigaction before {};
    if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
  }
}

const volatile std::sig_atomic_t& stop_signal_received() { return received; }

std::string signal_name(int signal_number) {
  const char* name = sigabbrev_np(signal_number);
  return name != nullptr ? name : std::to_string(signal_number);
}

}  // namespace polvane
