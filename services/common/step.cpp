#include "services/step.h"

#include "services/breaks.h"
#include "services/keyboard.h"

namespace polvane {

void step_events(Machine& machine) {
  // At zero the events are due; below it a break request already taken
  // ended the countdown early, and the events wait for their time again.
  if (machine.keyboard.steps_until_events == 0) {
    take_key_events(machine);
  } else {
    machine.keyboard.steps_until_events = kStepsBetweenEvents;
  }
  if (machine.keyboard.break_requested) check_break_at(machine, BreakPoint::step);
}

}  // namespace polvane
