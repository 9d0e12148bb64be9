// The program's seeded source of random numbers in [0, 1). Each program
// has its own generator: all of these are defined in services/polvane/ and
// in services/polvane386/.
#pragma once

#include <cstdint>

#include "services/machine.h"

namespace polvane {

// The generator's state before any seeding.
std::uint32_t initial_random_state();

void seed_random(Machine& machine, double t);
double next_random(Machine& machine);

}  // namespace polvane
