// The end of a program whose display went away: one line on standard error
// and the status of the error stop for a screen that cannot be had, from
// whichever thread or library hook meets the loss first.
#pragma once

#include <string>
#include <thread>

namespace polvane {

// The line starts "PROGRAM: lost the display: ". Before any watch is set.
void name_lost_display_program(const std::string& program);

// Safe wherever a library calls from: write and _exit only. A second
// thread that meets the loss as well waits for the first to end the process.
[[noreturn]] void end_for_lost_display(const char* what);

// A connection of our own to the display, next to the one the libraries
// use: the display hangs it up when it goes, whatever the libraries are
// doing then. While it is watched, a crash inside a library that comes as
// the connection hangs up (a reply the library never got, and trusted) is
// the display's loss too; any other crash is left to what was set before.
struct HangUpWatch {
  int connection = -1;
  int wake = -1;
  std::thread watcher;
};

// Ends the process with `what`, on a thread of its own, when `connection`
// (a socket) hangs up. Nothing is read from it. At most two at a time.
void start_hang_up_watch(HangUpWatch& watch, int connection, const char* what);

// Safe when none was started, and more than once.
void stop_hang_up_watch(HangUpWatch& watch);

}  // namespace polvane
