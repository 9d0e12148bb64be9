// The steps of the program flow, the clock the host's events are looked at by.
#pragma once

#include "services/machine.h"

namespace polvane {

// Steps between two looks at the host's events: often enough that a key or
// a closed window is noticed within microseconds, rare enough to cost nothing.
inline constexpr int kStepsBetweenEvents = 64;

// The rare part of a step: the host's events, and a waiting break request,
// which stops polvane at once (polvane386 does not look in its steps).
void step_events(Machine& machine);

// One step of the program flow: a printed line, a drawn segment, an
// assignment or a test. Inline, one countdown and one test: it runs for every
// segment. A break request that a step must see sets the countdown to its end.
inline void step(Machine& machine) {
  if (--machine.keyboard.steps_until_events <= 0) step_events(machine);
}

}  // namespace polvane
