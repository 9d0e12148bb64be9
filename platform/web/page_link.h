// What the page and the program share, under one lock: the newest whole
// picture and what the page tells the passes (hidden, pace); beside them the
// key events on their way, in a queue of their own. The page's thread only
// ever holds the lock for a moment, so it is never kept from its next frame;
// where the program runs on the page's thread too (program_way.h), the lock
// is never contended.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/platform.h"
#include "platform/shared/key_queue.h"
#include "platform/shared/run_link.h"

namespace polvane {

// The page shows at most about 60 pictures a second.
inline constexpr std::int64_t kFrameUs = 16'667;

struct PageLink {
  std::mutex lock;
  std::condition_variable program_wakes;  // a key event, the page shown again: a program on its own thread sleeps on it
  KeyQueue keys;                          // pushed under `lock`, which a program on its own thread sleeps with
  std::atomic<bool> running{false};       // a run is under way: the page's keys go to it
  std::atomic<bool> page_hidden{false};
  std::atomic<int> pace{0};              // at most so many passes a second; 0: as fast as it goes
  std::atomic<bool> waiting{false};      // the program sleeps until a key comes
  std::atomic<std::uint64_t> passes{0};  // this run's empty polls: one a pass
  bool break_requested = false;          // in this run
  RunRecord record;                      // this run's, for its link: kept by the program, read by the page
  // The newest whole picture, and which of them the page showed. The page's
  // thread turns it into the canvas's colours, so the passes do not.
  Surface frame;
  std::uint64_t frame_number = 0;
  std::uint64_t frame_shown = 0;
};

// The one page's link.
PageLink& page_link();

// From the page or the program: a key event for the program, which wakes it.
void deliver(PageLink& link, const KeyEvent& event);

// The page's thread, as a run begins: everything of the run before is gone.
void begin_run(PageLink& link, int pace, bool page_hidden);

}  // namespace polvane
