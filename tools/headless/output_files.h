// The recorder's own files.
#pragma once

#include <string>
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

}  // namespace polvane
