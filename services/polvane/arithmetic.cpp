/*
 * Narrows to 16 bits; a value out of range ends in error_stop, with target left unwritten.
 */
#include "services/arithmetic.h"

namespace polvane {

void assign_checked(Machine& machine, std::int32_t value, std::int16_t& target, ErrorPlace place) {
  if (value < INT16_MIN || value > INT16_MAX) error_stop(machine, ErrorNumber::overflow, place);
  target = static_cast<std::int16_t>(value);
}

}  // namespace polvane
