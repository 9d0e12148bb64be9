// polvane's line editor: overwrite and insert, cursor keys, words, and a
// strict reading of the answer that asks again until it is a number.
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/pc_keys.h"
#include "services/keyboard.h"
#include "services/line_value.h"
#include "services/prompt.h"
#include "services/screen.h"
#include "services/stop.h"
#include "services/tone.h"

namespace polvane {
namespace {

enum class Command {
  accept,
  delete_left,
  delete_here,
  erase_line,
  erase_to_end,
  start,
  end,
  left,
  right,
  previous_word,
  next_word,
  tab,
  switch_mode,
  line_feed,  // ignored, yet it ends insert mode like the line commands
  ignore,
  break_key,
  switch_labels,
  refuse,
  type,
};

// A character of 0 marks an extended key, told apart by its scan code. Otherwise the character
// decides, and a control code with no case of its own, such as 1, is typed into the line.
Command command_of(Keystroke key) {
  if (key.character == 0) {
    switch (key.scan_code) {
      case pc_key::kDelete: return Command::delete_here;
      case pc_key::kCtrlEnd: return Command::erase_to_end;
      case pc_key::kHome: return Command::start;
      case pc_key::kEnd: return Command::end;
      case pc_key::kLeft: return Command::left;
      case pc_key::kRight: return Command::right;
      case pc_key::kCtrlLeft: return Command::previous_word;
      case pc_key::kCtrlRight: return Command::next_word;
      case pc_key::kInsert: return Command::switch_mode;
      case pc_key::kF11:
      case pc_key::kF12: return Command::ignore;
      default: return key.scan_code >= pc_key::kF1 && key.scan_code <= pc_key::kF10 ? Command::ignore : Command::refuse;
    }
  }
  switch (key.character) {
    case 13: return Command::accept;      // Enter, Ctrl+M
    case 8: return Command::delete_left;  // Backspace, Ctrl+H
    case 27:
    case 21: return Command::erase_line;     // Esc, Ctrl+U
    case 5: return Command::erase_to_end;    // Ctrl+E
    case 11: return Command::start;          // Ctrl+K
    case 14: return Command::end;            // Ctrl+N
    case 29: return Command::left;           // Ctrl+]
    case 28: return Command::right;          // Ctrl+backslash
    case 2: return Command::previous_word;   // Ctrl+B
    case 6: return Command::next_word;       // Ctrl+F
    case 9: return Command::tab;             // Tab, Ctrl+I
    case 18: return Command::switch_mode;    // Ctrl+R
    case 10: return Command::line_feed;      // Ctrl+J
    case 3: return Command::break_key;       // Ctrl+C
    case 20: return Command::switch_labels;  // Ctrl+T
    case 7:
    case 12:
    case 30:
    case 31: return Command::refuse;  // Ctrl+G, Ctrl+L, Ctrl+^, Ctrl+_
    default: return Command::type;
  }
}

// edit_line asks this before the command runs. switch_mode must stay out of the list: insert would
// be cleared first and then toggled, so the key could turn the mode on but not off.
bool ends_insert_mode(Command command) {
  switch (command) {
    case Command::previous_word:
    case Command::break_key:
    case Command::erase_to_end:
    case Command::next_word:
    case Command::line_feed:
    case Command::start:
    case Command::accept:
    case Command::end:
    case Command::erase_line:
    case Command::right:
    case Command::left: return true;
    default: return false;
  }
}

// The cast matters because isalnum is undefined for negative values, which codes above 127 become
// where char is signed.
bool is_word_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// One line being edited and its place on the screen. type and erase change the text and repaint it
// themselves; moving within the text sets only the cursor, whose mark edit_line draws and removes
// around each command.
struct Editor {
  Machine& machine;
  std::string text;
  int cursor = 0;  // 0..text.size()
  bool insert = false;
  int start_row = 1, start_column = 1;  // cell of the line's first character; the column may be 81

  struct Cell {
    int row, column;
  };
  // Counts cells from the top left of the screen, 80 to a row: a line starting at row 5, column 79
  // has position 3 at 320 + 78 + 3 = 401, which is row 6, column 2. A start column of 81 comes out
  // as column 1 of the next row.
  Cell cell_of(int position) const {
    const int linear = (start_row - 1) * kTextColumns + (start_column - 1) + position;
    return {linear / kTextColumns + 1, linear % kTextColumns + 1};
  }
  // Scrolls the window until the cell of `position` is in it. The console's
  // cursor goes up with the text, so what is printed next follows the line.
  Cell visible_cell_of(int position) {
    bool scrolled = false;
    while (cell_of(position).row > text_window_bottom()) {
      scroll_text_window(machine.screen);
      --start_row;
      scrolled = true;
    }
    if (scrolled) place_console_cursor();
    return cell_of(position);
  }
  // Drawn with exclusive or, so a second call removes the mark, provided the cursor and the mode
  // have not changed in between. The mark fills the cell when overwriting and only its lower half
  // in insert mode.
  void toggle_cursor() {
    const Cell cell = visible_cell_of(cursor);
    xor_cell_rows(machine.screen, cell.row, cell.column, insert ? kCellHeight / 2 : 0, kCellHeight - 1,
                  machine.screen.console.colour);
  }
  // Paints the line from `from` on, blanking up to `old_length`.
  void redraw(int from, int old_length) {
    const int length = static_cast<int>(text.size());
    // Running to the longer of the two lengths clears cells the text has left: erasing b from
    // "abcd" paints c and d at positions 1 and 2 and a blank at 3.
    for (int position = from; position < std::max(length, old_length); ++position) {
      const Cell cell = position < length ? visible_cell_of(position) : cell_of(position);
      const char shown = position < length ? text[static_cast<std::size_t>(position)] : ' ';
      paint_cell(machine.screen, cell.row, cell.column, static_cast<std::uint8_t>(shown),
                 machine.screen.console.colour);
    }
  }
  // Keeps the console's cursor behind the typed text, as printing it would leave it.
  void place_console_cursor() {
    Console& console = machine.screen.console;
    if (text.empty()) {
      console.row = start_row;
      console.column = start_column;
      return;
    }
    // Measured from the last character, because the cell after it would already be on the next row
    // when the text ends in column 80.
    const Cell last = cell_of(static_cast<int>(text.size()) - 1);
    console.row = last.row;
    console.column = last.column + 1;  // 81 after column 80: the wrap stays pending
  }
  void type(char character) {
    const int old_length = static_cast<int>(text.size());
    const bool lengthens = insert || cursor == old_length;
    // Overwriting inside the text adds nothing, so it still works on a full line. A refusal leaves
    // text and cursor alone, which tab relies on to stop.
    if (lengthens && old_length >= kMaxLineLength) {
      beep(machine);
      return;
    }
    if (lengthens)
      text.insert(static_cast<std::size_t>(cursor), 1, character);
    else
      text[static_cast<std::size_t>(cursor)] = character;
    redraw(cursor, old_length);
    ++cursor;
  }
  // Leaves the cursor to the caller, who must keep it within the shortened text. from may equal
  // the length, which erases nothing, but must not exceed it, or std::string::erase throws.
  void erase(int from, int count) {
    const int old_length = static_cast<int>(text.size());
    text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
    redraw(from, old_length);
  }
};

void show_key_labels(Machine& machine) {
  // Ten slots of eight columns: the key's number, then its label field in reverse.
  constexpr std::uint8_t kFullBlock = 219;
  Screen& screen = machine.screen;
  const std::uint8_t colour = screen.console.colour;
  for (int key = 1; key <= 10; ++key) {
    const int first = (key - 1) * 8 + 1;
    const std::string number = std::to_string(key);
    for (int column = first; column < first + 8; ++column) {
      const int offset = column - first;
      std::uint8_t shown = ' ';
      if (offset < static_cast<int>(number.size()))
        shown = static_cast<std::uint8_t>(number[static_cast<std::size_t>(offset)]);
      else if (column < first + 7)
        shown = kFullBlock;
      paint_cell(screen, kTextRows, column, shown, colour);
    }
  }
}

void hide_key_labels(Machine& machine) {
  for (int column = 1; column <= kTextColumns; ++column) paint_cell(machine.screen, kTextRows, column, ' ', 0);
}

Keystroke next_keystroke(Machine& machine, Editor& editor) {
  Keystroke keystroke;
  for (;;) {
    take_key_events(machine);
    // Looked at before the queue, so a break wins over keys already waiting. The mark edit_line
    // drew is taken off first because break_stop does not return.
    if (machine.keyboard.break_requested) {
      editor.toggle_cursor();
      break_stop(machine);
    }
    if (take_keystroke(machine, keystroke)) return keystroke;
    machine.platform.wait_for_key_event(kNoDeadline);
  }
}

// At the start of the line it removes the first character instead, so repeated Backspace also eats
// the text to the right: "abc" with the cursor at 0 becomes "bc".
void delete_left(Editor& editor) {
  if (editor.cursor > 0)
    editor.erase(--editor.cursor, 1);
  else if (!editor.text.empty())
    editor.erase(0, 1);
}

void delete_here(Editor& editor) {
  if (editor.cursor < static_cast<int>(editor.text.size())) editor.erase(editor.cursor, 1);
}

void erase_line(Editor& editor) {
  editor.erase(0, static_cast<int>(editor.text.size()));
  editor.cursor = 0;
}

void erase_to_end(Editor& editor) { editor.erase(editor.cursor, static_cast<int>(editor.text.size()) - editor.cursor); }

void go_to_start(Editor& editor) { editor.cursor = 0; }

void go_to_end(Editor& editor) { editor.cursor = static_cast<int>(editor.text.size()); }

void go_left(Editor& editor) { editor.cursor = std::max(0, editor.cursor - 1); }

// At the end of the text the cursor moves on by typing a space, which lengthens the line, or beeps
// when it is full.
void go_right(Editor& editor) {
  if (editor.cursor < static_cast<int>(editor.text.size()))
    ++editor.cursor;
  else
    editor.type(' ');
}

// Tests the character left of the cursor, stepping back over separators and then over the word. In
// "12 34" it goes from 5 to 3, and from 3 to 0.
void go_to_previous_word(Editor& editor) {
  int at = editor.cursor;
  while (at > 0 && !is_word_character(editor.text[static_cast<std::size_t>(at - 1)])) --at;
  while (at > 0 && is_word_character(editor.text[static_cast<std::size_t>(at - 1)])) --at;
  editor.cursor = at;
}

// Leaves the current word, then the separators behind it: in "12 34" from 0 to 3. With no later
// word it stops at the end of the text.
void go_to_next_word(Editor& editor) {
  const int length = static_cast<int>(editor.text.size());
  int at = editor.cursor;
  while (at < length && is_word_character(editor.text[static_cast<std::size_t>(at)])) ++at;
  while (at < length && !is_word_character(editor.text[static_cast<std::size_t>(at)])) ++at;
  editor.cursor = at;
}

// Types spaces up to the next multiple of 8, counted from the start of the line and not of the
// screen: 5 of them from 3, 8 from 8. When overwriting they replace the characters passed over.
void tab(Editor& editor) {
  do {
    const std::size_t before = editor.text.size();
    const int cursor_before = editor.cursor;
    editor.type(' ');
    // Without this test a full line would keep the loop beeping for ever when the cursor is stuck
    // off a multiple of 8.
    if (editor.cursor == cursor_before && editor.text.size() == before) return;  // refused: the line is full
  } while (editor.cursor % 8 != 0);
}

void switch_mode(Editor& editor) { editor.insert = !editor.insert; }

void switch_labels(Machine& machine) {
  machine.key_labels_shown = !machine.key_labels_shown;
  if (machine.key_labels_shown)
    show_key_labels(machine);
  else
    hide_key_labels(machine);
}

void perform(Editor& editor, Command command, Keystroke key) {
  switch (command) {
    case Command::delete_left: delete_left(editor); break;
    case Command::delete_here: delete_here(editor); break;
    case Command::erase_line: erase_line(editor); break;
    case Command::erase_to_end: erase_to_end(editor); break;
    case Command::start: go_to_start(editor); break;
    case Command::end: go_to_end(editor); break;
    case Command::left: go_left(editor); break;
    case Command::right: go_right(editor); break;
    case Command::previous_word: go_to_previous_word(editor); break;
    case Command::next_word: go_to_next_word(editor); break;
    case Command::tab: tab(editor); break;
    case Command::switch_mode: switch_mode(editor); break;
    // Needs no break of its own: break_stop ends the program and does not return.
    case Command::break_key: break_stop(editor.machine);
    case Command::switch_labels: switch_labels(editor.machine); break;
    case Command::refuse: beep(editor.machine); break;
    case Command::type: editor.type(static_cast<char>(key.character)); break;
    case Command::accept:  // the loop hands the line back
    case Command::line_feed:
    case Command::ignore: break;
  }
}

std::string edit_line(Machine& machine) {
  Editor editor{machine, {}, 0, false, machine.screen.console.row, machine.screen.console.column};
  for (;;) {
    editor.toggle_cursor();
    const Keystroke key = next_keystroke(machine, editor);
    // The mark goes before the command runs: a cell repainted under it and then inverted again
    // would be left wrong.
    editor.toggle_cursor();
    const Command command = command_of(key);
    if (ends_insert_mode(command)) editor.insert = false;
    perform(editor, command, key);
    // Also needed before accept returns, so that end_line starts from the last row of a long text
    // even if the cursor stood higher up.
    editor.place_console_cursor();
    if (command == Command::accept) return editor.text;
  }
}

// Null for a plain redo, where prompt_integer prints only its request to start again.
const char* verdict_message(LineVerdict verdict) {
  switch (verdict) {
    case LineVerdict::overflow: return "Overflow";
    case LineVerdict::type_mismatch: return "Type mismatch";
    default: return nullptr;
  }
}

}  // namespace

std::int16_t prompt_integer(Machine& machine, std::string_view prompt) {
  // Set once outside the loop, so it holds through the retries until an accepted answer sets it to
  // any_key.
  expect_input(machine, InputPurpose::typed_line);
  for (;;) {
    print_prompt(machine, prompt);
    const std::string line = edit_line(machine);
    end_line(machine);
    const CheckedValue checked = check_line_value(line);
    if (checked.verdict == LineVerdict::accepted) {
      expect_input(machine, InputPurpose::any_key);
      return checked.value;
    }
    end_line(machine);
    if (const char* message = verdict_message(checked.verdict)) print_line(machine, message);
    print_line(machine, "Redo from start");
  }
}

}  // namespace polvane
