#include "services/arithmetic.h"

namespace polvane {

void assign_checked(Machine& machine, std::int32_t value, std::int16_t& target, ErrorPlace) {
  if (value < INT16_MIN || value > INT16_MAX) {
    machine.overflow_pending = true;  // told at the next printed number
    return;
  }
  target = static_cast<std::int16_t>(value);
}

}  // namespace polvane
