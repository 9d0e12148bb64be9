// The headless machine's contract with the program: a fixed cost for each
// call, a wait that jumps to its deadline, returns at once when a key waits,
// and stops the run when nobody will ever type.
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace polvane {
namespace {

constexpr std::int64_t kStartUs = 1'000'000;

TEST(HeadlessPlatform, EachCallCostsItsOwnTime) {
  HeadlessPlatform machine(kStartUs);
  EXPECT_EQ(machine.now_us(), kStartUs + kClockReadCostUs);
  KeyEvent event;
  EXPECT_FALSE(machine.next_key_event(event));
  EXPECT_EQ(machine.clock_us(), kStartUs + kClockReadCostUs + kEventCheckCostUs);
  machine.note_empty_poll();
  EXPECT_EQ(machine.clock_us(), kStartUs + kClockReadCostUs + kEventCheckCostUs + kPollCostUs);
  EXPECT_EQ(machine.empty_polls(), 1u);
}

TEST(HeadlessPlatform, AWaitForAKey) {
  struct Case {
    const char* name;
    bool key_waits;
    std::int64_t deadline_us;
    bool driver_types;                 // at the moment it is told the machine blocks
    std::int64_t clock_after_us;       // the clock once the wait is over
    std::vector<HeadlessMoment> told;  // the moments the driver was told
    std::uint64_t blocks;
  };
  const Case cases[] = {
      {"a key waits, a deadline: at once", true, kStartUs + 500'000, false, kStartUs, {}, 0},
      {"a key waits, no deadline: at once", true, kNoDeadline, false, kStartUs, {}, 0},
      {"no key, a deadline: the clock jumps there",
       false,
       kStartUs + 500'000,
       false,
       kStartUs + 500'000,
       {HeadlessMoment::clock},
       0},
      {"a deadline already past: the clock stays", false, kStartUs - 1, false, kStartUs, {HeadlessMoment::clock}, 0},
      {"no key, no deadline: blocked until the driver types",
       false,
       kNoDeadline,
       true,
       kStartUs,
       {HeadlessMoment::blocked},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessPlatform machine(kStartUs);
    if (c.key_waits) machine.type_text("k");
    std::vector<HeadlessMoment> told;
    machine.driver = [&](HeadlessMoment moment) {
      told.push_back(moment);
      if (moment == HeadlessMoment::blocked && c.driver_types) machine.type_text("k");
    };
    machine.wait_for_key_event(c.deadline_us);
    EXPECT_EQ(machine.clock_us(), c.clock_after_us);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(machine.blocks(), c.blocks);
    EXPECT_EQ(machine.events_pending(), c.key_waits || c.driver_types);
  }
}

TEST(HeadlessPlatform, AWaitNobodyWillEndStopsTheRun) {
  HeadlessPlatform machine(kStartUs);
  machine.driver = [](HeadlessMoment) {};  // types nothing
  EXPECT_THROW(machine.wait_for_key_event(kNoDeadline), std::logic_error);
}

}  // namespace
}  // namespace polvane
