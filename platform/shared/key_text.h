// Keys written as text, as scripts and links give them: literal characters
// (those the PC's character set has) and <Name> escapes such as <Enter>,
// <Ctrl+A>, <F1>, <x1B>, <lt> for '<' and <Ctrl+Break>.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace polvane {

// A run typed from a key text starts at noon unless told otherwise, in the
// recorder and in a page's link alike: the same keys draw the same polylines.
inline constexpr std::int64_t kTypedRunStartUs = 43'200'000'000;

// The key at `at` in a key text (a literal character or a <Name> escape),
// moving `at` past it; nothing, with the reason, if there is none.
std::optional<KeyEvent> read_key_at(std::string_view text, std::size_t& at, std::string& error);

// Every key of a key text.
std::optional<std::vector<KeyEvent>> parse_key_text(std::string_view text, std::string& error);

}  // namespace polvane
