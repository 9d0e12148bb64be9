// The steps of the program flow and the looks at the host's events they make.
#include "services/step.h"

#include <gtest/gtest.h>

#include "services/keyboard.h"
#include "services/stop.h"
#include "tests/support/machine_fixture.h"

namespace polvane {
namespace {

// A wait or a read may take a break request between two steps: polvane stops
// at the very next step, and polvane386, which does not look in its steps,
// goes on with its looks at the events every 64 steps as before.
TEST(Step, ABreakTakenBetweenStepsIsSeenAtTheNextStepOrNotAtAll) {
  testing::TestMachine test;
  test.open();
  Machine& machine = *test.machine;
  test.platform.inject({KeyEventKind::break_request, 0, 0});
  take_key_events(machine);
  // A key answers polvane's closing question.
  test.platform.driver = [&test](HeadlessMoment moment) {
    if (moment == HeadlessMoment::blocked) test.platform.inject({KeyEventKind::keystroke, 'x', 0});
  };
  if (is_polvane()) {
    try {
      step(machine);
      ADD_FAILURE() << "the step after the break went on";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, kStatusSuccess);
    }
    return;
  }
  const std::int64_t before_us = test.platform.clock_us();
  for (int i = 0; i < 640; ++i) step(machine);
  EXPECT_EQ(test.platform.clock_us() - before_us, 10 * kEventCheckCostUs);
  EXPECT_TRUE(machine.keyboard.break_requested);
}

}  // namespace
}  // namespace polvane
