// The window's hold on its Wayland compositor.
//
// SDL's Wayland driver takes a compositor that goes away for a request to
// close the window, and the program would end as if the person had closed
// it. A connection of the watch's own hangs up with SDL's, and ends the
// process as a lost X server does: one line, and the status of the error
// stop for a screen that cannot be had.
#pragma once

#include <SDL.h>

#include <string>

namespace polvane {

// Does nothing unless the window lives on a Wayland compositor.
void watch_wayland_compositor(SDL_Window* window, const std::string& program);

// Before the program destroys the window itself.
void stop_watching_wayland_compositor();

// Before a request to close the window is taken for one: SDL may see the
// compositor go before the watch does.
void check_wayland_compositor();

}  // namespace polvane
