// What the programs' exit statuses mean, in words for a person: the page
// says how a run ended, and the desktop's report box what its number means.
#pragma once

#include <optional>

namespace polvane {

struct ErrorStatusWords {
  const char* name;   // "overflow"
  const char* cause;  // "a count outgrew 32 767"
};

// The error stop a status stands for; nothing for 0 and for any status that is no error's.
std::optional<ErrorStatusWords> error_status_words(int status);

}  // namespace polvane
