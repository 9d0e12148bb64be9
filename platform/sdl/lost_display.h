// The end of a program whose display went away: one line on standard error
// and the status of the error stop for a screen that cannot be had, from
// whichever thread or library hook meets the loss first.
#pragma once

#include <string>

namespace polvane {

// The line starts "PROGRAM: lost the display: ". Before any watch is set.
void name_lost_display_program(const std::string& program);

// Safe wherever a library calls from: write and _exit only. A second
// thread that meets the loss as well waits for the first to end the process.
[[noreturn]] void end_for_lost_display(const char* what);

}  // namespace polvane
