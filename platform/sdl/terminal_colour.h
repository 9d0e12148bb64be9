// Whether the program's lines on the terminal are coloured.
//
// The reports were written in the DOS console's light grey, which all but
// vanishes on a light terminal. The colour stays where the terminal takes
// it and the person did not turn colours off.
#pragma once

namespace polvane {

// True when `fd` is a terminal, NO_COLOR is unset or empty, and TERM is not "dumb".
bool terminal_takes_colour(int fd);

}  // namespace polvane
