// The graphics screen and the text console drawn on it.
//
// 640 x 480 pixels in 16 colours, with 80 x 30 opaque 8 x 16 character cells
// on the same pixels: text painted over a line replaces it inside its cells,
// a line drawn across text changes those pixels of the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/machine.h"

namespace polvane {

// Enters the screen: all pixels 0, nothing printed, foreground 15, cursor at
// row 1, column 1.
// Error stop 5 when the host has no such screen.
void open_screen(Machine& machine);

// Foreground for all later text and for lines drawn without a colour.
void set_colour(Machine& machine, std::uint8_t colour);

// Every pixel 0 and nothing printed, cursor to row 1, column 1; the
// foreground stays.
void clear_screen(Machine& machine);

// One item under the fit rule: it moves to the next row rather than be split.
void print_text(Machine& machine, std::string_view text);
void print_line(Machine& machine, std::string_view text);
void print_count(Machine& machine, std::int16_t n);

// Draws the segment, clipped to the screen, in `colour` (the foreground when
// omitted). Drawing it again in colour 0, either way round, removes exactly it.
void draw_segment(Machine& machine, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void draw_segment(Machine& machine, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                  std::uint8_t colour);

// The picture is whole while the program goes on without waiting (the pause
// after drawing): a host's window may show it now.
void picture_is_whole(Machine& machine);

// Prints a prompt exactly as passed: no fit rule, nothing appended.
void print_prompt(Machine& machine, std::string_view prompt);

// The number format: sign or blank, digits, one trailing blank.
std::string format_count(std::int16_t n);

// The console's rules. Each program's own: defined in services/polvane/ and in services/polvane386/.
// The rows that scroll are 1..text_window_bottom().
int text_window_bottom();
// Writes one character at the cursor with this program's wrap rule.
void put_character(Machine& machine, std::uint8_t character);
// Moves the cursor to the start of the next row, scrolling at the bottom.
void end_line(Machine& machine);

// Low-level cell painting for the console and the line editors. paint_cell
// records the character it paints in the surface's printed text, and the
// scroll moves that text with the pixels; the exclusive-or of a cursor
// leaves it alone.
void paint_cell(Screen& screen, int row, int column, std::uint8_t character, std::uint8_t colour);
void xor_cell_rows(Screen& screen, int row, int column, int first_pixel_row, int last_pixel_row, std::uint8_t colour);
void scroll_text_window(Screen& screen);
// The cursor to the start of the next row, scrolling at the window's bottom.
void start_next_row(Machine& machine);

}  // namespace polvane
