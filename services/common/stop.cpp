/*
 * Turns error numbers and places into the words and counters of a report, and carries out the
 * program's exit. Leaving is done by throwing ProgramExit, so control never returns to the caller
 * of leave_program.
 */
#include "services/stop.h"

namespace polvane {

const char* error_message(ErrorNumber error) {
  switch (error) {
    case ErrorNumber::illegal_function_call: return "Illegal function call";
    case ErrorNumber::overflow: return "Overflow";
    case ErrorNumber::out_of_memory: return "Out of memory";
    case ErrorNumber::subscript_out_of_range: return "Subscript out of range";
  }
  return "";
}

const char* place_description(ErrorPlace place) {
  switch (place) {
    case ErrorPlace::opening_screen: return "opening the screen";
    case ErrorPlace::growing_count: return "growing the count";
    case ErrorPlace::advancing_count: return "advancing the count";
    case ErrorPlace::printing_count: return "printing the count";
    case ErrorPlace::building_polyline: return "building the polyline";
    // Shares its words with building_polyline; only the counters, 757 and 781, tell the two apart.
    case ErrorPlace::allocating_polyline: return "building the polyline";
    case ErrorPlace::playing_notes: return "playing notes";
  }
  return "";
}

// Stable numbers, one a place, so a report names where it arose.
int place_counter(ErrorPlace place) {
  switch (place) {
    case ErrorPlace::opening_screen: return 101;
    case ErrorPlace::growing_count: return 412;
    case ErrorPlace::advancing_count: return 436;
    case ErrorPlace::printing_count: return 503;
    case ErrorPlace::building_polyline: return 781;
    case ErrorPlace::allocating_polyline: return 757;
    case ErrorPlace::playing_notes: return 233;
  }
  return 0;
}

// The screen is closed before the throw, while the machine is still at hand.
void leave_program(Machine& machine, int status) {
  machine.platform.close_screen();
  machine.screen.open = false;
  throw ProgramExit{status};
}

// A close request reaches this through take_key_events, even while an error report waits for a
// key. report_status is then 0 or more, so the program leaves with that status instead of going
// through end_program.
void end_now(Machine& machine) {
  if (machine.report_status >= 0) {  // already on the way out: leave from here
    machine.platform.stop_sound();
    leave_program(machine, machine.report_status);
  }
  end_program(machine);
}

}  // namespace polvane
