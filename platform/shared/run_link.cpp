#include "platform/shared/run_link.h"

#include <algorithm>

#include "platform/pc_timer.h"
#include "platform/shared/key_text.h"

namespace polvane {
namespace {

// Into a tick, and rounded to the hundredth a link writes: 10 to 20 ms in,
// where the few milliseconds a recorder spends on the title cannot take it
// out. A seed's target stands in the middle of its tick.
constexpr std::int64_t kStartIntoTickUs = 15'000;
constexpr std::int64_t kSeedIntoTickUs = 27'000;
constexpr std::int64_t kHundredthUs = 10'000;

void add_passes_since(std::uint64_t since, std::uint64_t passes, std::string& keys) {
  if (passes > since) keys += wait_text_of({KeyWaitKind::passes, static_cast<std::int64_t>(passes - since), 0});
}

}  // namespace

void record_wait(RunRecord& record, std::int64_t now_us, std::int64_t deadline_us) {
  if (!record.first_wait_us) record.first_wait_us = now_us;
  if (record.first_key_wait_us) return;
  if (deadline_us == kNoDeadline) {
    record.first_key_wait_us = now_us;
  } else {
    record.waited_until_us = std::max(record.waited_until_us, deadline_us);
  }
}

void record_key(RunRecord& record, const KeyEvent& key, std::uint64_t passes) {
  const std::string text = key_text_of(key);
  if (text.empty()) return;  // a close, which no link types
  add_passes_since(record.passes_at_last_key, passes, record.keys);
  record.keys += text;
  record.passes_at_last_key = passes;
}

void record_seed(RunRecord& record, std::int64_t now_us) {
  if (!record.seed_us) record.seed_us = now_us;
}

std::optional<RunLink> run_link(const RunRecord& record, std::uint64_t passes, bool ended) {
  if (!record.first_wait_us) return std::nullopt;
  // The start, in the tick of the first wait.
  std::int64_t start_us = this_tick_us(*record.first_wait_us) + kStartIntoTickUs;
  start_us = (start_us + kHundredthUs / 2) / kHundredthUs * kHundredthUs;
  const std::int64_t day_start_us = start_us - start_us % kDayUs;
  RunLink link{start_us - day_start_us, ""};
  // Where the replay's title waits for its key: its clock stands still but for the deadlines it waits for,
  // and the run's own deadlines are the replay's, the same ticks' boundaries.
  const std::int64_t replay_title_us = std::max(start_us, record.waited_until_us);
  if (record.seed_us && ticks_since_midnight(*record.seed_us) != ticks_since_midnight(replay_title_us)) {
    const std::int64_t target_us = this_tick_us(*record.seed_us) + kSeedIntoTickUs;
    if (target_us > replay_title_us) link.keys = wait_text_of({KeyWaitKind::advance, 0, target_us - replay_title_us});
  }
  link.keys += record.keys;
  if (!ended) add_passes_since(record.passes_at_last_key, passes, link.keys);
  return link;
}

}  // namespace polvane
