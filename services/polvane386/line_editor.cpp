// polvane386's line editor: it only appends, and takes back from the end.
#include <string>

#include "platform/pc_keys.h"
#include "services/keyboard.h"
#include "services/line_value.h"
#include "services/prompt.h"
#include "services/screen.h"

namespace polvane {
namespace {

constexpr std::uint8_t kEnter = 13, kBackspace = 8, kEscape = 27;
// The cursor mark: the bottom two pixel rows of the cell, like a text-mode cursor.
constexpr int kMarkFirstRow = 14;

void toggle_mark(Machine& machine) {
  const Console& console = machine.screen.console;
  if (console.row > text_window_bottom()) return;  // a scroll is pending; the mark waits for it
  xor_cell_rows(machine.screen, console.row, console.column, kMarkFirstRow, kCellHeight - 1, console.colour);
}

void take_back_one(Machine& machine) {
  Console& console = machine.screen.console;
  if (console.column > 1) {
    --console.column;
  } else {
    console.column = kTextColumns;
    --console.row;
  }
  paint_cell(machine.screen, console.row, console.column, ' ', console.colour);
}

std::string edit_line(Machine& machine) {
  std::string line;
  for (;;) {
    toggle_mark(machine);
    const Keystroke key = wait_keystroke(machine);
    toggle_mark(machine);
    const bool take_back = key.character == kBackspace || (key.character == 0 && key.scan_code == pc_key::kLeft);
    if (key.character == kEnter) return line;
    if (take_back || key.character == kEscape) {
      const std::size_t keep = take_back && !line.empty() ? line.size() - 1 : 0;
      while (line.size() > keep) {
        take_back_one(machine);
        line.pop_back();
      }
    } else if (static_cast<int>(line.size()) < kMaxLineLength) {
      line += static_cast<char>(key.character);  // an extended key is stored as its 0
      put_character(machine, key.character);
    }
  }
}

}  // namespace

std::int16_t prompt_integer(Machine& machine, std::string_view prompt) {
  print_prompt(machine, prompt);
  expect_input(machine, InputPurpose::typed_line);
  const std::string line = edit_line(machine);
  expect_input(machine, InputPurpose::any_key);
  end_line(machine);
  return read_line_value(line);
}

}  // namespace polvane
