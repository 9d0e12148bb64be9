// polvane386's console: it wraps at once, and all 30 rows scroll.
#include "services/screen.h"

namespace polvane {
namespace {

// After a wrap on the bottom row the cursor stands one row below the window;
// the scroll that brings that row in waits for the next output.
void take_pending_scroll(Machine& machine) {
  Console& console = machine.screen.console;
  if (console.row > text_window_bottom()) {
    scroll_text_window(machine.screen);
    console.row = text_window_bottom();
  }
}

}  // namespace

int text_window_bottom() { return 30; }

void put_character(Machine& machine, std::uint8_t character) {
  take_pending_scroll(machine);
  Console& console = machine.screen.console;
  paint_cell(machine.screen, console.row, console.column, character, console.colour);
  if (++console.column > kTextColumns) {
    console.column = 1;
    ++console.row;
  }
}

void end_line(Machine& machine) {
  take_pending_scroll(machine);
  start_next_row(machine);
}

}  // namespace polvane
