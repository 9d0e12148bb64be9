// A report that would reach no one: started from a desktop's menu a program
// has no terminal, so what it writes there is also shown in a message box
// once the window has closed.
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
// titled with the program's name and the report's first line; waits for it.
// Nothing happens where no box can be shown.
void show_report_box(const std::string& program, const std::vector<std::string>& lines);

}  // namespace polvane
