// polvane's console: a lazy wrap, and a window of rows 1..29 that leaves the
// bottom row alone.
#include "services/screen.h"

namespace polvane {

int text_window_bottom() { return 29; }

void put_character(Machine& machine, std::uint8_t character) {
  Console& console = machine.screen.console;
  if (console.column > kTextColumns) end_line(machine);  // the wrap that was left pending
  paint_cell(machine.screen, console.row, console.column, character, console.colour);
  ++console.column;
}

void end_line(Machine& machine) { start_next_row(machine); }

}  // namespace polvane
