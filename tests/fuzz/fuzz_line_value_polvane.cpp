// polvane's strict reading: any line at all is either taken or refused with
// the value 0, and a number written in one of the forms it takes, with
// blanks between its characters, a type suffix and blanks after it, gives
// the verdict and value worked out here from the number itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/line_value.h"
#include "tests/fuzz/number_text.h"

namespace {

using polvane::LineVerdict;

void require(bool condition) {
  if (!condition) std::abort();
}

constexpr std::string_view kBlanks = " \t\n\r";

polvane::CheckedValue expected(const polvane::fuzz::Written& w, char suffix, bool junk) {
  if (junk) return {LineVerdict::redo, 0};
  if (w.radix) {
    if (w.radix_value > 0xFFFF) return {LineVerdict::overflow, 0};
    const auto v = static_cast<std::int64_t>(w.radix_value);
    return {LineVerdict::accepted, static_cast<std::int16_t>(v > INT16_MAX ? v - 0x10000 : v)};
  }
  const auto value = polvane::fuzz::rounded(w);
  const bool whole = polvane::fuzz::integral(w);
  if (suffix == '%' && !(whole && polvane::fuzz::in_range(value, INT16_MIN, INT16_MAX)))
    return {LineVerdict::type_mismatch, 0};
  if (suffix == '&' && !(whole && polvane::fuzz::in_range(value, INT32_MIN, INT32_MAX)))
    return {LineVerdict::type_mismatch, 0};
  if (!polvane::fuzz::in_range(value, INT16_MIN, INT16_MAX)) return {LineVerdict::overflow, 0};
  return {LineVerdict::accepted, static_cast<std::int16_t>(*value)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 300) return 0;
  const polvane::CheckedValue any =
      polvane::check_line_value(std::string_view(reinterpret_cast<const char*>(data), size));
  if (any.verdict != LineVerdict::accepted) require(any.value == 0);

  polvane::fuzz::Bytes bytes(data, size);
  polvane::fuzz::Written w = polvane::fuzz::write_number(bytes, {"HhOo", kBlanks});
  polvane::fuzz::add_blanks(bytes, w.text, kBlanks);
  const char suffix = bytes.one_of("%&!#-----");  // '-': none
  if (suffix != '-') w.text += suffix;
  polvane::fuzz::add_blanks(bytes, w.text, kBlanks);
  // Anything but blanks after the number, none of it able to go on the number.
  const bool junk = bytes.below(4) == 0;
  if (junk) w.text += bytes.one_of("x,$;Z");
  const polvane::CheckedValue checked = polvane::check_line_value(w.text);
  const polvane::CheckedValue wanted = expected(w, suffix, junk);
  require(checked.verdict == wanted.verdict && checked.value == wanted.value);
  return 0;
}
