/*
 * Tells the rest of the program that it is running as polvane386.
 */
#include "services/machine.h"

namespace polvane {

Program this_program() { return Program::polvane386; }

std::uint32_t initial_random_state() { return 0xFFFF'FFFFu; }

}  // namespace polvane
