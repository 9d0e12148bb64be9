// The window's hold on its X server.
//
// Xlib's answer to a server that goes away, or to a window destroyed by
// another client, is a page of diagnostics and status 1 from wherever the
// program happens to be. For a person that is a screen the program cannot
// keep: one line on standard error and the status of that error stop.
// Other hosts' video drivers are left as they are.
#pragma once

#include <SDL.h>

#include <string>

namespace polvane {

// From now on, losing the X connection or `window` ends the process with
// one line that starts with `program` and that error stop's status. Does
// nothing unless the window lives on an X server.
void watch_x11_window(SDL_Window* window, const std::string& program);

// Before the program destroys the window itself.
void stop_watching_x11_window();

// Ends the process as above if `event` says the watched window was
// destroyed; the host's own events reach SDL's queue for this.
void check_x11_event(const SDL_Event& event);

}  // namespace polvane
