// polvane386 looks at a break request only when it prints and when it reads
// a keystroke; a break then ends the program without a word.
#include "services/breaks.h"

#include "services/stop.h"

namespace polvane {

bool breaks_stop_steps() { return false; }

void check_break_at(Machine& machine, BreakPoint point) {
  if (!machine.keyboard.break_requested || machine.report_status >= 0) return;
  if (point == BreakPoint::print || point == BreakPoint::read) break_stop(machine);
}

}  // namespace polvane
