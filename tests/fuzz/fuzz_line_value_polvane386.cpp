// Any line at all into polvane386's lenient reading of a number.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/line_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 300) return 0;
  polvane::read_line_value(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
