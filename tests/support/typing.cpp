/*
 * Runs prompt_integer on a machine of its own while a driver feeds it the parsed keys, one each
 * time the machine blocks for input. What the prompt returned and left on the screen, in the notes
 * and in the console row goes into a TypedAnswer.
 */
#include "tests/support/typing.h"

#include <gtest/gtest.h>

#include "services/prompt.h"
#include "services/screen.h"
#include "tests/support/machine_fixture.h"
#include "tools/headless/script.h"

namespace polvane::testing {

TypedAnswer type_answer(const std::string& keys) {
  TestMachine test;
  test.open();
  set_colour(*test.machine, 11);
  std::string error;
  const auto events = parse_key_text(keys, error);
  EXPECT_TRUE(events.has_value()) << error;
  // One key each time the editor waits, as a person types: the buffer never fills.
  std::size_t next = 0;
  test.platform.driver = [&](HeadlessMoment moment) {
    if (moment == HeadlessMoment::blocked && next < events->size()) test.platform.inject((*events)[next++]);
  };
  TypedAnswer answer;
  answer.value = prompt_integer(*test.machine, "Range min. n1 (0 = END):");
  // Copied, because the machine and its surface end with this function.
  answer.screen = std::make_unique<Surface>(test.machine->screen.surface);
  answer.beeps = test.platform.notes().size();
  answer.row_after = test.machine->screen.console.row;
  return answer;
}

}  // namespace polvane::testing
