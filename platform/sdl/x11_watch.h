// The window's hold on its X server.
//
// Xlib's answer to a server that goes away, or to a window destroyed by
// another client, is a page of diagnostics and status 1 from wherever the
// program happens to be; and a server that goes while the window opens can
// crash the GL driver that makes its renderer, which trusts a reply it
// never got. For a person that is a screen the program cannot keep: one
// line on standard error and the status of that error stop. Other hosts'
// video drivers are left as they are.
#pragma once

#include <SDL.h>

#include <string>

namespace polvane {

// Before SDL's video starts: from now on, losing the X server (the one
// DISPLAY names) ends the process with one line that starts with `program`
// and that error stop's status.
void watch_x11_server(const std::string& program);

// Once the window is open: losing it ends the process as above. Where the
// window does not live on an X server, the server is no longer watched.
void watch_x11_window(SDL_Window* window);

// Before the program destroys the window itself, or when none could be opened.
void stop_watching_x11();

// Ends the process as above if `event` says the watched window was
// destroyed; the host's own events reach SDL's queue for this.
void check_x11_event(const SDL_Event& event);

}  // namespace polvane
