// The terminal's signals as the program's events.
//
// Interrupt (Ctrl+C) is the break key; terminate and hang-up (the terminal
// went away) end the program like closing its window. The signals are
// blocked in every thread and taken by one thread of their own with
// sigwait, so nothing runs in a signal handler and no flag is shared
// between a handler and another thread. Quit keeps its usual meaning.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/platform.h"

namespace polvane {

struct HostSignals {
  sigset_t taken{};
  std::atomic<bool> stopping{false};
  std::thread waiter;
};

// Blocks the signals in the calling thread, and so in every thread it starts
// from now on, and starts the thread that takes them: each one becomes a
// call of `deliver` on that thread. Call before any other thread is started.
void start_host_signals(HostSignals& signals, std::function<void(KeyEventKind)> deliver);

// Ends that thread; the signals stay blocked until the process ends. Safe to
// call once start_host_signals has run, and more than once.
void stop_host_signals(HostSignals& signals);

}  // namespace polvane
