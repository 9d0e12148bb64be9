// A run as a host saw it, to be typed again: the keys the program took, the
// passes it made between them, and the times that seed its polylines. From
// these comes a start time and a key text that, typed by the typist with the
// run's clock standing still until the seed (as the recorder's does, near
// enough), draw the same polylines and end on the same picture.
//
// The program seeds its polylines from the time of day, in system ticks, once
// the title's key is read. The replay starts in the tick the run first waited
// in, so that it waits for the same ticks as the run did; and if the run's
// title waited on into a later tick, its key waits (<advance S>) until the
// middle of the tick the run was seeded in, far from either edge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace polvane {

// Times are local times of day in microseconds, as the program's clock reads
// them (they may pass midnight); passes, those made since the run began.
struct RunRecord {
  std::optional<std::int64_t> first_wait_us;      // its first wait of any kind began
  std::int64_t waited_until_us = 0;               // the latest deadline waited for before that for a key
  std::optional<std::int64_t> first_key_wait_us;  // its first wait for a key (the title's) began
  std::optional<std::int64_t> seed_us;            // its polylines were seeded
  std::string keys;                               // as the program took them, <passes N> between
  std::uint64_t passes_at_last_key = 0;
};

// The program waits, until `deadline_us` or (kNoDeadline) a key.
void record_wait(RunRecord& record, std::int64_t now_us, std::int64_t deadline_us);
// The program took `key` with `passes` made so far.
void record_key(RunRecord& record, const KeyEvent& key, std::uint64_t passes);
void record_seed(RunRecord& record, std::int64_t now_us);

struct RunLink {
  std::int64_t time_us = 0;  // the start, within the day, in hundredths of a second
  std::string keys;          // the text for the typist, from the title's wait on
};

// The link for the run as recorded; `passes` made so far, and counted after
// the last key while the run goes on. Nothing before the run first waited.
std::optional<RunLink> run_link(const RunRecord& record, std::uint64_t passes, bool ended);

}  // namespace polvane
