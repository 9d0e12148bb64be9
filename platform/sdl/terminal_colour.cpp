/*
 * Decides on coloured output by three tests in turn, the descriptor, NO_COLOR and TERM; an unset
 * TERM still allows colour.
 */
#include "platform/sdl/terminal_colour.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace polvane {

bool terminal_takes_colour(int fd) {
  if (isatty(fd) == 0) return false;
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && no_colour[0] != '\0') return false;
  const char* terminal = std::getenv("TERM");
  return terminal == nullptr || std::strcmp(terminal, "dumb") != 0;
}

}  // namespace polvane
