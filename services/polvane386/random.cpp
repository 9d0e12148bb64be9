// polvane386's generator: 32 bits of state, seeded with the bit pattern of
// the time in single precision.
#include "services/random.h"

#include <cstdint>

#include "services/bits.h"

namespace polvane {

std::uint32_t initial_random_state() { return 0xFFFF'FFFFu; }

void seed_random(Machine& machine, double t) {
  machine.platform.note_seed(t);
  machine.random_state = bits_of<std::uint32_t>(static_cast<float>(t));
}

double next_random(Machine& machine) {
  machine.random_state = 134'775'813u * machine.random_state + 1u;
  return static_cast<double>(machine.random_state >> 1) / 2'147'483'648.0;
}

}  // namespace polvane
