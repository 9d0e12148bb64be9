// How the desktop window starts: what the command line asks for. Kept apart
// from the window itself so that reading a command line needs no SDL.
#pragma once

namespace polvane {

inline constexpr int kLargestScale = 8;

// The person can change both while the window is open.
struct WindowOptions {
  bool fullscreen = false;
  int scale = 0;  // times the 640 x 480 screen, 1..kLargestScale; 0: twice where the desktop has room, else once
};

}  // namespace polvane
