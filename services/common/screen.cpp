#include "services/screen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "services/breaks.h"
#include "services/font.h"
#include "services/keyboard.h"
#include "services/segment.h"
#include "services/step.h"
#include "services/stop.h"

namespace polvane {
namespace {

std::uint8_t* pixel_row(Surface& surface, int y) {
  return surface.pixels.data() + static_cast<std::size_t>(y) * kSurfaceWidth;
}

// The record of text row `row` (1-based), kept beside the pixels.
std::uint8_t* printed_row(Surface& surface, int row) {
  return surface.printed.data() + static_cast<std::size_t>(row - 1) * kTextColumns;
}

void blank(Surface& surface) {
  surface.pixels.fill(0);
  surface.printed.fill(0);
  mark_changed(surface);
}

}  // namespace

void open_screen(Machine& machine) {
  Screen& screen = machine.screen;
  blank(screen.surface);
  screen.console = Console{};
  std::string reason;
  if (!machine.platform.open_screen(screen.surface, reason)) {
    machine.platform.write_terminal_line("cannot open the 640 x 480 screen: " + reason);
    error_stop(machine, ErrorNumber::illegal_function_call, ErrorPlace::opening_screen);
  }
  screen.open = true;
}

void picture_is_whole(Machine& machine) { machine.platform.picture_is_whole(); }

void set_colour(Machine& machine, std::uint8_t colour) {
  step(machine);
  machine.screen.console.colour = colour;
}

void clear_screen(Machine& machine) {
  step(machine);
  blank(machine.screen.surface);
  machine.screen.console.row = 1;
  machine.screen.console.column = 1;
}

void print_text(Machine& machine, std::string_view text) {
  step(machine);
  check_break_at(machine, BreakPoint::print);
  const int length = static_cast<int>(text.size());
  if (length <= kTextColumns && machine.screen.console.column + length - 1 > kTextColumns) end_line(machine);
  for (const char character : text) put_character(machine, static_cast<std::uint8_t>(character));
}

void print_line(Machine& machine, std::string_view text) {
  print_text(machine, text);
  end_line(machine);
}

void print_prompt(Machine& machine, std::string_view prompt) {
  step(machine);
  check_break_at(machine, BreakPoint::print);
  for (const char character : prompt) put_character(machine, static_cast<std::uint8_t>(character));
}

void print_count(Machine& machine, std::int16_t n) {
  if (machine.overflow_pending) error_stop(machine, ErrorNumber::overflow, ErrorPlace::printing_count);
  print_text(machine, format_count(n));
}

std::string format_count(std::int16_t n) {
  std::string text = n < 0 ? "-" : " ";
  text += std::to_string(n < 0 ? -static_cast<int>(n) : static_cast<int>(n));
  text += ' ';
  return text;
}

void draw_segment(Machine& machine, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  draw_segment(machine, x1, y1, x2, y2, machine.screen.console.colour);
}

namespace {

void plot_segment(Surface& surface, int from_x, int from_y, int to_x, int to_y, std::uint8_t colour);

// Apart from the plotting of on-screen segments, so the clipper's registers
// and references do not weigh on the common case. What is left of the
// segment lies on the screen.
[[gnu::noinline, gnu::cold]] void plot_clipped(Surface& surface, int from_x, int from_y, int to_x, int to_y,
                                               std::uint8_t colour) {
  if (clip_segment(from_x, from_y, to_x, to_y)) plot_segment(surface, from_x, from_y, to_x, to_y, colour);
}

// Out of line, so the pass that calls draw_segment four times a point stays
// small. The rasteriser's one caller, so every build inlines it here.
[[gnu::noinline]] void plot_segment(Surface& surface, int from_x, int from_y, int to_x, int to_y, std::uint8_t colour) {
  const auto on_screen = [](int x, int y) {
    return static_cast<unsigned>(x) < kSurfaceWidth && static_cast<unsigned>(y) < kSurfaceHeight;
  };
  // Nearly every segment lies on the screen: clipping would leave it as it is.
  if (on_screen(from_x, from_y) && on_screen(to_x, to_y)) {
    rasterise_segment(surface, from_x, from_y, to_x, to_y, colour);
  } else {
    plot_clipped(surface, from_x, from_y, to_x, to_y, colour);
  }
}

}  // namespace

void draw_segment(Machine& machine, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                  std::uint8_t colour) {
  step(machine);
  plot_segment(machine.screen.surface, x1, y1, x2, y2, colour);
  // Here, beside the step, not in the rasteriser: there it cost a tenth of
  // every pass. A segment clipped away whole only offers one picture too many.
  mark_changed(machine.screen.surface);
}

void paint_cell(Screen& screen, int row, int column, std::uint8_t character, std::uint8_t colour) {
  const Glyph8x16& glyph = kFont8x16[character];
  const int left = (column - 1) * kCellWidth;
  const int top = (row - 1) * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    std::uint8_t* pixels = pixel_row(screen.surface, top + y) + left;
    const unsigned bits = glyph[static_cast<std::size_t>(y)];
    for (int x = 0; x < kCellWidth; ++x) pixels[x] = (bits & (0x80u >> x)) != 0 ? colour : std::uint8_t{0};
  }
  printed_row(screen.surface, row)[column - 1] = character;
  mark_changed(screen.surface);
}

void xor_cell_rows(Screen& screen, int row, int column, int first_pixel_row, int last_pixel_row, std::uint8_t colour) {
  const int left = (column - 1) * kCellWidth;
  const int top = (row - 1) * kCellHeight;
  for (int y = first_pixel_row; y <= last_pixel_row; ++y) {
    std::uint8_t* pixels = pixel_row(screen.surface, top + y) + left;
    for (int x = 0; x < kCellWidth; ++x) pixels[x] = static_cast<std::uint8_t>((pixels[x] ^ colour) & 0x0Fu);
  }
  mark_changed(screen.surface);
}

void start_next_row(Machine& machine) {
  Console& console = machine.screen.console;
  console.column = 1;
  if (console.row < text_window_bottom())
    ++console.row;
  else
    scroll_text_window(machine.screen);
}

void scroll_text_window(Screen& screen) {
  Surface& surface = screen.surface;
  const int bottom = text_window_bottom();
  const int band_end = bottom * kCellHeight;  // first pixel row below the window
  std::memmove(pixel_row(surface, 0), pixel_row(surface, kCellHeight),
               static_cast<std::size_t>(band_end - kCellHeight) * kSurfaceWidth);
  std::fill(pixel_row(surface, band_end - kCellHeight), pixel_row(surface, band_end), std::uint8_t{0});
  // What was printed moves up with its pixels.
  std::memmove(printed_row(surface, 1), printed_row(surface, 2), static_cast<std::size_t>(bottom - 1) * kTextColumns);
  std::fill_n(printed_row(surface, bottom), kTextColumns, std::uint8_t{0});
  mark_changed(surface);
}

}  // namespace polvane
