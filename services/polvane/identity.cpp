#include "services/machine.h"

namespace polvane {

Program this_program() { return Program::polvane; }

std::uint32_t initial_random_state() { return 0x050000u; }

}  // namespace polvane
