// Any line at all into polvane's strict reading of a number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/line_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 300) return 0;
  const polvane::CheckedValue checked =
      polvane::check_line_value(std::string_view(reinterpret_cast<const char*>(data), size));
  if (checked.verdict != polvane::LineVerdict::accepted && checked.value != 0) std::abort();
  return 0;
}
