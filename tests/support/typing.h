// Typing an answer at a prompt on a headless machine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace polvane::testing {

struct TypedAnswer {
  std::int16_t value = 0;
  std::unique_ptr<Surface> screen;
  std::size_t beeps = 0;
  int row_after = 0;  // the console's row once the answer was taken
};

// Types `keys` (script key text) at prompt_integer's first prompt of the dialogue.
TypedAnswer type_answer(const std::string& keys);

}  // namespace polvane::testing
