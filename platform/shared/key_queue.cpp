/*
 * Keeps the deque and its flag in step: a change to the deque updates the flag before the lock is
 * released, so the two agree whenever the lock is free.
 */
#include "platform/shared/key_queue.h"

namespace polvane {

// The flag is written under the lock and read before it: released with the events it tells of.

void push_key_events(KeyQueue& queue, std::span<const KeyEvent> events) {
  // Without this, an empty push could raise the flag over an empty deque.
  if (events.empty()) return;
  const std::lock_guard<std::mutex> hold(queue.lock);
  queue.events.insert(queue.events.end(), events.begin(), events.end());
  queue.events_waiting.store(true, std::memory_order_release);
}

bool pop_key_event(KeyQueue& queue, KeyEvent& event) {
  if (!queue.events_waiting.load(std::memory_order_acquire)) return false;
  const std::lock_guard<std::mutex> hold(queue.lock);
  // The flag was read without the lock, so the deque may have been cleared since; front() needs an
  // element.
  if (queue.events.empty()) return false;
  event = queue.events.front();
  queue.events.pop_front();
  queue.events_waiting.store(!queue.events.empty(), std::memory_order_release);
  return true;
}

bool key_events_wait(const KeyQueue& queue) { return queue.events_waiting.load(std::memory_order_acquire); }

void clear_key_events(KeyQueue& queue) {
  const std::lock_guard<std::mutex> hold(queue.lock);
  queue.events.clear();
  queue.events_waiting.store(false, std::memory_order_release);
}

}  // namespace polvane
