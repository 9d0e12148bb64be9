// Key events on their way from the host's thread (a window's events, a
// page's, signals) to the program's, which polls for them at every pass:
// while none waits, a poll reads one flag and takes no lock.
//
// Waking the program is the backend's own business. One that sleeps on a
// condition of key_events_wait() pushes while holding the lock it sleeps
// with, so that the sleep either sees the events or is woken for them.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <span>

#include "platform/platform.h"

namespace polvane {

struct KeyQueue {
  std::mutex lock;
  std::deque<KeyEvent> events;
  std::atomic<bool> events_waiting{false};  // whether `events` holds any
};

// From any thread: appends `events`, in their order. None adds nothing.
void push_key_events(KeyQueue& queue, std::span<const KeyEvent> events);

// From the program's thread: takes the oldest event into `event`; false if none waits.
bool pop_key_event(KeyQueue& queue, KeyEvent& event);

// From any thread: whether an event waits.
bool key_events_wait(const KeyQueue& queue);

// Forgets every event, as a run begins.
void clear_key_events(KeyQueue& queue);

}  // namespace polvane
