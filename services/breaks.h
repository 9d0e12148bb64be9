// Where each program looks at a waiting break request. Both calls are each
// program's own: defined in services/polvane/ and in services/polvane386/.
#pragma once

#include "services/machine.h"

namespace polvane {

enum class BreakPoint {
  step,     // a step of the program flow
  print,    // text about to be printed
  read,     // a keystroke about to be taken from the buffer
  waiting,  // blocked in wait_key_press or the line editor
};

// Stops the program with a break if a request waits and this program looks here.
void check_break_at(Machine& machine, BreakPoint point);

// Whether this program looks at a break request in its steps.
bool breaks_stop_steps();

}  // namespace polvane
