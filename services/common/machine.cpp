/*
 * Binds a machine to its host platform and seeds its random state.
 */
#include "services/machine.h"

#include "services/random.h"

namespace polvane {

Machine::Machine(Platform& host) : platform(host), random_state(initial_random_state()) {}

}  // namespace polvane
