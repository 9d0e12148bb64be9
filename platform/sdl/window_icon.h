// The program's icon on its window, so task bars and window lists show the
// same drawing as the installed icon.
#pragma once

#include <SDL.h>

namespace polvane {

// Sets the icon; a window without one is no failure, so errors are ignored.
void set_window_icon(SDL_Window* window);

}  // namespace polvane
