// Every way out of the program: the normal end, the error stops, the break.
//
// They unwind to the program's entry by throwing ProgramExit, the only
// exception the program uses; the entry returns its status.
#pragma once

#include "services/machine.h"

namespace polvane {

// The error numbers are the interface's ErrorNumber: a backend ends the
// program with one too.

// Where an error stop arose, for its report.
enum class ErrorPlace {
  opening_screen,
  growing_count,
  advancing_count,
  printing_count,
  building_polyline,
  allocating_polyline,
  playing_notes,
};

struct ProgramExit {
  int status = 0;
};

// The exit status of a normal end and of a break.
inline constexpr int kStatusSuccess = 0;

// Each program's own: defined in services/polvane/ and in services/polvane386/.
[[noreturn]] void end_program(Machine& machine);
[[noreturn]] void error_stop(Machine& machine, ErrorNumber error, ErrorPlace place);
// Ctrl+Break, or Ctrl+C in the line editor.
[[noreturn]] void break_stop(Machine& machine);

// The window was closed or the program told to terminate: ends at once as
// end_program does, but an error report already under way keeps its status.
[[noreturn]] void end_now(Machine& machine);

// Gives the display back and leaves with `status`; the common last steps.
[[noreturn]] void leave_program(Machine& machine, int status);

// The texts of the report.
const char* error_message(ErrorNumber error);
const char* place_description(ErrorPlace place);
int place_counter(ErrorPlace place);

}  // namespace polvane
