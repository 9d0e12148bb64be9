// Integer arithmetic of the program flow, with each program's overflow rule.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>

#include "services/machine.h"
#include "services/stop.h"

namespace polvane {

// Each program's own: defined in services/polvane/ and in services/polvane386/.
// Stores `value` into the signed 16-bit `target`. Out of range, polvane
// stops with error 6 at once; polvane386 leaves `target` as it was and
// reports the overflow at the next printed number.
void assign_checked(Machine& machine, std::int32_t value, std::int16_t& target, ErrorPlace place);

// Storing a real into an integer: the nearest, halves to even (the
// floating-point unit's own rounding, which the programs never change).
template <std::floating_point Real>
long round_half_even(Real value) {
  return std::lrint(value);
}

// Quotient rounded down, towards minus infinity.
constexpr std::int32_t floor_divide(std::int32_t a, std::int32_t b) {
  std::int32_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace polvane
