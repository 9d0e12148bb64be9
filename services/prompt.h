// Prompted integer input: a prompt, one edited line, its value.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/machine.h"

namespace polvane {

inline constexpr int kMaxLineLength = 255;

// Prints the prompt as passed, reads one line and returns its value.
// Each program's own: defined in services/polvane/ and in services/polvane386/.
std::int16_t prompt_integer(Machine& machine, std::string_view prompt);

}  // namespace polvane
