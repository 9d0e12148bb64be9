// polvane386's lenient reading: any line at all gives a value without a
// crash, and a line that begins with a number written in one of the forms
// it takes gives that number rounded, or 0 when it does not fit, whatever
// follows it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/line_value.h"
#include "tests/fuzz/number_text.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::int64_t expected_value(const polvane::fuzz::Written& w) {
  if (w.radix) return w.radix_value <= INT16_MAX ? static_cast<std::int64_t>(w.radix_value) : 0;
  const auto value = polvane::fuzz::rounded(w);
  return polvane::fuzz::in_range(value, INT16_MIN, INT16_MAX) ? *value : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 300) return 0;
  polvane::read_line_value(std::string_view(reinterpret_cast<const char*>(data), size));

  polvane::fuzz::Bytes bytes(data, size);
  polvane::fuzz::Written w = polvane::fuzz::write_number(bytes, {"HhOoQqBb", ""});
  // Reading stops at the first character that cannot go on the number.
  constexpr std::string_view kTails[] = {"%", "&", "!", "#", " 7", "x1", ",5", "$", "; 12", ""};
  const std::string_view tail = kTails[bytes.below(static_cast<int>(std::size(kTails)))];
  const bool nothing_yet = w.text.find_first_not_of(polvane::fuzz::kLeadingBlanks) == std::string::npos;
  if (!(nothing_yet && tail.starts_with(' '))) w.text += tail;  // blanks before a number are skipped
  require(polvane::read_line_value(w.text) == expected_value(w));
  return 0;
}
