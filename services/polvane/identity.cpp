/*
 * Tells the rest of the program that it is running as polvane.
 */
#include "services/machine.h"

namespace polvane {

Program this_program() { return Program::polvane; }

}  // namespace polvane
