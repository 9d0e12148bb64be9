// What each program makes of a typed line.
#pragma once

#include <cstdint>
#include <string_view>

namespace polvane {

enum class LineVerdict {
  accepted,
  redo,           // something other than blanks follows the number
  overflow,       // "Overflow"
  type_mismatch,  // "Type mismatch"
};

struct CheckedValue {
  LineVerdict verdict = LineVerdict::accepted;
  std::int16_t value = 0;
};

// polvane's own (services/polvane/): the whole line must be one number; the
// verdict says why not.
CheckedValue check_line_value(std::string_view line);

// polvane386's own (services/polvane386/): the number the line begins with,
// 0 when there is none or it does not fit.
std::int16_t read_line_value(std::string_view line);

}  // namespace polvane
