#include "platform/sdl/host_signals.h"

namespace polvane {

namespace {

// Interrupt is the break key; terminate and hang-up end the program.
KeyEventKind event_of_signal(int signal_number) {
  return signal_number == SIGINT ? KeyEventKind::break_request : KeyEventKind::close_request;
}

}  // namespace

void start_host_signals(HostSignals& signals, std::function<void(KeyEventKind)> deliver) {
  sigemptyset(&signals.taken);
  sigaddset(&signals.taken, SIGINT);
  sigaddset(&signals.taken, SIGTERM);
  sigaddset(&signals.taken, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals.taken, nullptr);
  signals.stopping.store(false);
  signals.waiter = std::thread([&signals, deliver = std::move(deliver)] {
    for (;;) {
      int signal_number = 0;
      if (sigwait(&signals.taken, &signal_number) != 0) continue;
      if (signals.stopping.load()) return;
      deliver(event_of_signal(signal_number));
    }
  });
}

void stop_host_signals(HostSignals& signals) {
  if (!signals.waiter.joinable()) return;
  signals.stopping.store(true);
  // Sent to the waiter alone: it stays pending for that thread until its sigwait takes it.
  pthread_kill(signals.waiter.native_handle(), SIGTERM);
  signals.waiter.join();
  // The signals stay blocked: one that comes now, while the program closes,
  // asks for what is already happening, and must not end it by its default.
}

}  // namespace polvane
