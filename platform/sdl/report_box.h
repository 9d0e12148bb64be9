// A report that would reach no one: started from a desktop's menu a program
// has no terminal, so what it writes there is also shown in a message box
// once the window has closed.
//
// SDL shows the box in a process of its own. That process takes the
// terminate signals as the program would have (it closes), and it never
// outlives the program, whatever ends it. A box destroyed from outside, or
// whose process is killed, is closed: it does not come back.
#pragma once

#include <string>
#include <vector>

namespace polvane {

// The variable that keeps the box away (tests, scripts): set to anything.
inline constexpr char kNoReportBoxVariable[] = "POLVANE_NO_MESSAGE_BOX";

// Whether the lines written to the terminal should also go to a box: only
// when standard error is no terminal and the box is not turned off.
bool report_box_wanted();

// Shows the lines in a plain box with one OK button (Return and Esc take it),
// titled `program`; waits for it. Nothing happens where no box can be shown,
// nor once close_report_box has been called.
void show_report_box(const std::string& program, const std::vector<std::string>& lines);

// The program was told to end (a terminate, hang-up or interrupt signal):
// a box being shown closes, and none opens after. Safe from any thread.
void close_report_box();

}  // namespace polvane
