// polvane looks at a break request before every step, and while it waits.
#include "services/breaks.h"

#include "services/stop.h"

namespace polvane {

bool breaks_stop_steps() { return true; }

void check_break_at(Machine& machine, BreakPoint) {
  // Once a report is on the screen the break key only answers its last question.
  if (machine.keyboard.break_requested && machine.report_status < 0) break_stop(machine);
}

}  // namespace polvane
