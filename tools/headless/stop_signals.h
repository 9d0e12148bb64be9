// Terminate, interrupt and hang-up end a recorded run at its next moment
// instead of killing the recorder, which then finishes its files as they stand.
#pragma once

#include <csignal>
#include <string>

namespace polvane {

// Catches the three, but one ignored from the start stays ignored: a run
// under nohup goes on after a hang-up.
void catch_stop_signals();

// The first of them that came; 0 while none has. Set by the handler alone.
const volatile std::sig_atomic_t& stop_signal_received();

// TERM, INT, HUP: a signal's name without its SIG.
std::string signal_name(int signal_number);

}  // namespace polvane
