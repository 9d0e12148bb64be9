// The program's seeded source of random numbers in [0, 1).
#pragma once

#include "services/machine.h"

namespace polvane {

void seed_random(Machine& machine, double t);
double next_random(Machine& machine);

}  // namespace polvane
