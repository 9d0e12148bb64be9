// Keys written as text, as scripts and links give them: literal characters
// (those the PC's character set has) and <Name> escapes such as <Enter>,
// <Ctrl+A>, <F1>, <x1B> (a character by its code), <s3B> (an extended key
// by its scan code), <lt> for '<' and <Ctrl+Break>; and waits between them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/platform.h"

namespace polvane {

// A run typed from a key text starts at noon unless told otherwise, in the
// recorder and in a page's link alike: the same keys draw the same polylines.
inline constexpr std::int64_t kTypedRunStartUs = 43'200'000'000;
// And may take an hour of its clock unless told otherwise: a page's link keeps
// to it, so that the recorder types any link to its end.
inline constexpr std::int64_t kTypedRunLimitUs = 3'600'000'000;

// A wait a typed key text makes before its next key: <passes N> (until the
// program has polled N more times and found no key), <wait> (until it waits
// for a key) or <advance S> (until S more seconds of its clock have gone).
enum class KeyWaitKind { passes, wait, advance };
struct KeyWait {
  KeyWaitKind kind = KeyWaitKind::wait;
  std::int64_t passes = 0;      // <passes N>: N, at least 1
  std::int64_t advance_us = 0;  // <advance S>: S, 0 or more
};

// The key or the wait at `at` in a key text (a literal character or a <Name>
// escape), moving `at` past it; nothing, with the reason, if there is none.
std::optional<std::variant<KeyEvent, KeyWait>> read_typed_at(std::string_view text, std::size_t& at,
                                                             std::string& error);

// The same for a text of keys alone: a wait is a mistake there.
std::optional<KeyEvent> read_key_at(std::string_view text, std::size_t& at, std::string& error);

// Every key of a key text of keys alone.
std::optional<std::vector<KeyEvent>> parse_key_text(std::string_view text, std::string& error);

// Whether `text` is a key text, waits allowed; if not, why. The run's time
// its <advance> waits add up to goes into `advance_us`.
bool check_typed_text(std::string_view text, std::string& error, std::int64_t& advance_us);

// The key as a key text writes it, which reads back as the same key: the
// character, else its name, else <xNN> or <sNN>.
std::string key_text_of(const KeyEvent& key);
std::string wait_text_of(const KeyWait& wait);

// A whole number 0 or more, or seconds 0 or more (to the microsecond, at
// most a thousand million), as key texts and scripts write them.
std::optional<std::int64_t> parse_whole_number(std::string_view text);
std::optional<std::int64_t> parse_seconds_as_us(std::string_view text);
// Microseconds as those seconds: "2", "0.25", "86399.99".
std::string seconds_text(std::int64_t us);

}  // namespace polvane
