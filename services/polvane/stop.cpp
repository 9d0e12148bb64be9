// polvane reports on the graphics screen and waits for a key before it
// gives the display back.
#include "services/stop.h"

#include <string>

#include "services/keyboard.h"
#include "services/screen.h"

namespace polvane {
namespace {

[[noreturn]] void closing_sequence(Machine& machine) {
  end_line(machine);
  print_text(machine, "Hit any key to return to system");
  expect_input(machine, InputPurpose::any_key);
  flush_keyboard(machine);
  machine.keyboard.break_requested = false;
  // Any keystroke answers, and so does the break key: the user wants out.
  for (;;) {
    take_key_events(machine);
    if (machine.keyboard.count > 0 || machine.keyboard.break_requested) break;
    machine.platform.wait_for_key_event(kNoDeadline);
  }
  flush_keyboard(machine);
  end_line(machine);
  leave_program(machine, machine.report_status);
}

}  // namespace

void end_program(Machine& machine) {
  machine.report_status = kStatusSuccess;
  machine.platform.stop_sound();
  leave_program(machine, kStatusSuccess);
}

void error_stop(Machine& machine, ErrorNumber error, ErrorPlace place) {
  const int status = static_cast<int>(error);
  const std::string report = std::string(error_message(error)) + " in " + place_description(place);
  if (!machine.screen.open) {  // nowhere to show it but the terminal
    machine.platform.write_terminal_line(report);
    leave_program(machine, status);
  }
  machine.report_status = status;
  end_line(machine);
  print_text(machine, report);
  end_line(machine);
  closing_sequence(machine);
}

void break_stop(Machine& machine) {
  machine.report_status = kStatusSuccess;
  machine.keyboard.break_requested = false;
  flush_keyboard(machine);
  for (const char character : std::string_view("*Break*")) put_character(machine, static_cast<std::uint8_t>(character));
  closing_sequence(machine);
}

}  // namespace polvane
