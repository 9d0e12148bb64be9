// Text as UTF-8, read a character at a time: strictly where text that is not
// UTF-8 is refused (the keys a script or a link types), leniently where
// whatever bytes come must still make characters (the text a host types).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace polvane {

enum class Utf8Reading { strict, lenient };

// The character at `at`, which must lie inside `text`, with `at` moved past
// it. Strict: nothing, with `at` left alone, unless the bytes there are a
// lead byte (0xF7 at most) and all its continuation bytes. Lenient: always a
// character: a stray continuation byte is the character of its own value, a
// lead byte from 0xF8 up leads four bytes as 0xF0 does, and a sequence cut
// short is what its bytes hold so far. Neither refuses an overlong form.
std::optional<char32_t> read_utf8(std::string_view text, std::size_t& at, Utf8Reading reading);

}  // namespace polvane
