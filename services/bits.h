// A value's bits read as another type of the same size. std::bit_cast is
// missing from one of the standard libraries we build with; this is the
// same, by way of memcpy.
#pragma once

#include <cstring>
#include <type_traits>

namespace polvane {

template <class To, class From>
To bits_of(const From& value) {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From> && std::is_trivially_copyable_v<To>);
  To bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace polvane
