// PrtSc: the screen as the person sees it, saved as a picture.
//
// On the PC that key never reached the program; here it is the window's:
// the 640 x 480 screen, exactly, as an indexed PNG in the user's pictures
// folder, named for the program and the moment.
#pragma once

#include <ctime>
#include <string>

#include "platform/platform.h"

namespace polvane {

// The folder screenshots go to: the XDG pictures directory where it exists,
// else the home folder. Reads the user's own folder settings, as the desktop
// does; "" when not even a home folder is known.
std::string pictures_folder();

// `program`-YYYYMMDD-HHMMSS.png for the local time `moment`.
std::string screenshot_name(const std::string& program, const std::tm& moment);

// Saves `screen` into `folder` under the name for the local time `moment`,
// never over anything there, nor through a link, dangling or not (a second
// shot within the second gets -2, -3, ...). Returns the path written, or ""
// with the reason.
std::string save_screenshot(const Surface& screen, const std::string& program, const std::string& folder,
                            const std::tm& moment, std::string& error);

}  // namespace polvane
