// The queue of key events between the host's thread and the program's.
#include "platform/shared/key_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace polvane {
namespace {

// Tests a queue that takes batches of key events at one end and gives them out singly at the
// other. The helpers build character events, drain a queue and compare two lists field by field.
// The first test checks order, emptiness and clearing on one thread; the second lets a producer
// and a consumer work on one queue at the same time.
KeyEvent character_key(std::uint8_t character) { return {KeyEventKind::keystroke, character, 0}; }

// What a poll finds: the events, in order, until the queue is empty.
std::vector<KeyEvent> pop_all(KeyQueue& queue) {
  std::vector<KeyEvent> taken;
  // Starts with values that the tests never push, so a pop that reported success without filling
  // the event would fail the comparison.
  KeyEvent event{KeyEventKind::close_request, 0xEE, 0xEE};
  while (pop_key_event(queue, event)) taken.push_back(event);
  return taken;
}

// A failed ASSERT leaves only this helper, and the calling test goes on; the text in what tells
// which call it was.
void expect_same(const std::vector<KeyEvent>& actual, const std::vector<KeyEvent>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].kind, expected[i].kind) << what << ", event " << i;
    EXPECT_EQ(actual[i].character, expected[i].character) << what << ", event " << i;
    EXPECT_EQ(actual[i].scan_code, expected[i].scan_code) << what << ", event " << i;
  }
}

TEST(KeyQueue, KeepsTheOrderAndTellsWhetherAnEventWaits) {
  const KeyEvent a = character_key('a'), f1{KeyEventKind::keystroke, 0, 59}, stop{KeyEventKind::break_request, 0, 0},
                 close{KeyEventKind::close_request, 0, 0};
  KeyQueue queue;
  EXPECT_FALSE(key_events_wait(queue));
  // A pop from an empty queue must leave the caller's event alone, so it holds values that a reset
  // would change.
  KeyEvent untouched{KeyEventKind::key_down_only, 7, 9};
  EXPECT_FALSE(pop_key_event(queue, untouched));
  EXPECT_EQ(untouched.character, 7);
  EXPECT_EQ(untouched.scan_code, 9);

  push_key_events(queue, {});
  EXPECT_FALSE(key_events_wait(queue)) << "no events pushed";

  push_key_events(queue, std::vector<KeyEvent>{a, f1});
  push_key_events(queue, std::vector<KeyEvent>{stop});
  EXPECT_TRUE(key_events_wait(queue));
  KeyEvent first;
  ASSERT_TRUE(pop_key_event(queue, first));
  EXPECT_EQ(first.character, 'a');
  EXPECT_TRUE(key_events_wait(queue)) << "two still wait";
  push_key_events(queue, std::vector<KeyEvent>{close});
  expect_same(pop_all(queue), {f1, stop, close}, "after the first");
  EXPECT_FALSE(key_events_wait(queue)) << "all taken";

  // No cap: as many as are pushed come out.
  std::vector<KeyEvent> many;
  // The cast wraps, so event 256 has character 0 again; a thousand events still differ from their
  // neighbours, which shows a swap.
  for (int i = 0; i < 1000; ++i) many.push_back(character_key(static_cast<std::uint8_t>(i)));
  push_key_events(queue, many);
  expect_same(pop_all(queue), many, "a thousand");

  push_key_events(queue, std::vector<KeyEvent>{a, f1});
  clear_key_events(queue);
  EXPECT_FALSE(key_events_wait(queue)) << "cleared";
  expect_same(pop_all(queue), {}, "cleared");
  push_key_events(queue, std::vector<KeyEvent>{stop});
  expect_same(pop_all(queue), {stop}, "pushed after the clear");
}

// A host's thread pushes one event at a time and in batches while the
// program's polls: every event arrives once, in order.
TEST(KeyQueue, HandsEveryEventFromOneThreadToAnotherInOrder) {
  constexpr int kEvents = 20'000;
  // The number is split over two bytes, enough for 20,000: event 300 has character 44 and scan
  // code 1, as 300 is 256 + 44.
  const auto event_number = [](int n) {
    return KeyEvent{KeyEventKind::keystroke, static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8)};
  };
  KeyQueue queue;
  std::thread host([&] {
    for (int n = 0; n < kEvents;) {
      // Counting from 0, the batches alternate between one event and two: n = 0 sends one, n = 1
      // sends two, n = 3 sends one. The last, from 19,999, is cut to one by the loop's own check.
      const int batch = n % 3 + 1;
      std::vector<KeyEvent> events;
      for (int i = 0; i < batch && n < kEvents; ++i) events.push_back(event_number(n++));
      push_key_events(queue, events);
    }
  });
  std::vector<KeyEvent> taken;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The deadline turns a lost event into a failed size check instead of an endless loop.
  while (static_cast<int>(taken.size()) < kEvents && std::chrono::steady_clock::now() < deadline) {
    KeyEvent event;
    if (pop_key_event(queue, event)) {
      taken.push_back(event);
    } else {
      std::this_thread::yield();
    }
  }
  // Joined before the first ASSERT, because a failed one returns, and destroying a thread that is
  // still joinable terminates the process.
  host.join();
  ASSERT_EQ(static_cast<int>(taken.size()), kEvents) << "the events did not all arrive in time";
  for (std::size_t n = 0; n < taken.size(); ++n) {
    const KeyEvent expected = event_number(static_cast<int>(n));
    ASSERT_EQ(taken[n].character, expected.character) << "event " << n;
    ASSERT_EQ(taken[n].scan_code, expected.scan_code) << "event " << n;
  }
  EXPECT_FALSE(key_events_wait(queue));
}

}  // namespace
}  // namespace polvane
