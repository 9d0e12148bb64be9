// polvane386 gives the text screen back first, then reports by number on it.
#include "services/stop.h"

#include <string>

#include "services/screen.h"
#include "services/tone.h"

namespace polvane {
namespace {

// The text must not be empty, since pop_back on an empty string is undefined; format_count's
// results end in a blank.
std::string without_trailing_blank(std::string text) {
  text.pop_back();
  return text;
}

}  // namespace

void end_program(Machine& machine) {
  machine.report_status = kStatusSuccess;
  wait_sound_finished(machine);
  leave_program(machine, kStatusSuccess);
}

void error_stop(Machine& machine, ErrorNumber error, ErrorPlace place) {
  const int status = static_cast<int>(error);
  // Set before the wait for sound, so a window closed meanwhile keeps the error's status.
  machine.report_status = status;
  machine.platform.close_screen();
  machine.screen.open = false;
  wait_sound_finished(machine);
  machine.platform.write_terminal_line("");
  // The blank before each number is format_count's sign place: status 5 gives " 5 ", trimmed to
  // "Error 5".
  machine.platform.write_terminal_line(
      "Error" + without_trailing_blank(format_count(static_cast<std::int16_t>(status))) +
      " at pgm-ctr:" + without_trailing_blank(format_count(static_cast<std::int16_t>(place_counter(place)))));
  leave_program(machine, status);
}

// A break, too, lets the sound finish first.
void break_stop(Machine& machine) { end_program(machine); }

}  // namespace polvane
