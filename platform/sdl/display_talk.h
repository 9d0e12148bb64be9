// A display that never answers.
//
// An X server or a compositor that is stopped (SIGSTOP, a debugger) holds
// the window's thread in a call that never returns, or in a wait for events
// that only the display can wake, and the program with it: the terminal's
// signals would be heard and never acted on. After such a signal the
// window's thread is asked to answer; where it does not within half a
// second, the process ends at once, with the status the program would have
// ended with.
#pragma once

#include <atomic>
#include <functional>

namespace polvane {

// The window's thread, each time it wakes: it is not held up.
void answer_display_talk_question();

// The window is closed for good: no display can hold the program up any more.
void display_talk_over();

// On the signals' thread, after the program was told to end or to break:
// asks the window's thread again and again for a while (`wake` wakes it), and
// ends the process with `status`, read then, when an answer does not come.
void end_if_display_never_answers(const std::atomic<int>& status, const std::function<void()>& wake);

}  // namespace polvane
