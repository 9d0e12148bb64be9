// What SDL may do with a Wayland compositor, decided before its video starts.
//
// SDL 2.26's Wayland driver takes the compositor's seat for granted: one
// without a seat (weston's headless backend, a kiosk with no keyboard)
// crashes it while it starts. And libdecor, with none of its plugins
// installed, says so on standard error in every run.
#pragma once

#include <string>

namespace polvane {

// Sets SDL's hints so that it never starts its Wayland driver on a
// compositor without a seat (X11 is then tried, where there is a server),
// and never loads libdecor where it has no plugin. False, with the reason,
// when the one display there is cannot be used.
bool choose_wayland_use(std::string& failure_reason);

}  // namespace polvane
