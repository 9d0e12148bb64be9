// The recorder's own files, and what its messages may show of outside text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/shared/output_file.h"
#include "tools/headless/script.h"

namespace polvane {

inline constexpr char kEventLogName[] = "events.log";
inline constexpr char kFinalPictureName[] = "final";

// `NAME.png` and `NAME.txt` (the screen read back as text) in `folder`.
bool write_picture(const std::string& folder, const std::string& name, const Surface& surface, std::string& error);

// The names of the files a run of `script` writes in its folder: the log,
// the final picture and every snap's.
std::vector<std::string> own_output_names(const std::vector<ScriptStep>& script);

// `text` as it may be shown on a terminal: controls and bytes outside
// printable ASCII become \xNN escapes.
std::string printable(std::string_view text);

}  // namespace polvane
