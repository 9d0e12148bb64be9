// The program's entry and its only control loop: the title screen, the range
// dialogue, and one polyline for every count of the range.
#pragma once

#include "services/machine.h"

namespace polvane {

// Runs the whole program on `machine` and returns its exit status.
int run_program(Machine& machine);

}  // namespace polvane
