// Keeps the libraries under SDL from talking on the terminal.
//
// Without a sound card the sound library prints a page of configuration
// errors, and a probe for a Wayland display prints a line when its runtime
// folder is not set: chatter about the host, not about the program, on a
// terminal where only the program's own reports belong.
#pragma once

namespace polvane {

// Mutes SDL's log and the error output of the sound and Wayland client
// libraries, where they are installed. Call before SDL starts a subsystem.
void quiet_libraries();

}  // namespace polvane
