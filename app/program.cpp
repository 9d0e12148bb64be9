/*
 * Runs the program in one direction: the title, two questions for the range, then a loop that
 * hands each count to run_count and waits there for a key. The steps share one RunState, and the
 * loop has no normal end, so leaving goes through a ProgramExit that run_program turns into the
 * exit status.
 */
#include "app/program.h"

#include <string>

#include "app/polyline.h"
#include "services/arithmetic.h"
#include "services/clock.h"
#include "services/keyboard.h"
#include "services/prompt.h"
#include "services/random.h"
#include "services/screen.h"
#include "services/step.h"
#include "services/stop.h"
#include "services/tone.h"

namespace polvane {
namespace {

constexpr std::uint8_t kWhite = 15, kLightGreen = 10, kCyan = 3, kLightCyan = 11;

// The run state: the range, the count, and the last key read.
struct RunState {
  std::int16_t n1 = 0;
  std::int16_t n2 = 0;
  std::int16_t count = 0;
  std::string key;
  // Kept across counts; build releases its old arrays before allocating the next ones.
  Polyline polyline;
};

void print_blank_lines(Machine& machine, int lines) {
  for (int i = 0; i < lines; ++i) print_line(machine, "");
}

void show_title(Machine& machine, RunState& state) {
  open_screen(machine);
  print_line(machine, "afvlakking van een N-polygoon");
  print_line(machine, "demping door formule xk=.5*(xk-1 + xk+1)");
  print_line(machine, "geef range op voor N (min, max)");
  print_blank_lines(machine, 1);
  print_line(machine, "smoothing an N-polyline");
  print_line(machine, "thru formula Xk = .5 * (Xk-1 + Xk+1)");
  print_line(machine, "give range min-max for N");
  print_blank_lines(machine, 1);
  print_line(machine, "Druk toets = NEXT N/Press a key = NEXT N");
  print_line(machine, std::string(40, '*'));
  print_blank_lines(machine, 3);
  set_colour(machine, kLightGreen);
  print_line(machine, "     Credits: Tolvaren 1997");
  print_blank_lines(machine, 3);
  set_colour(machine, kCyan);
  print_line(machine, "     -> Toets/Key...");
  set_colour(machine, kWhite);
  play_notes(machine, "o4l24d");
  wait_key_press(machine);
  read_key(machine);
  state.key.clear();
  set_colour(machine, kLightCyan);
  clear_screen(machine);
  // Seeding comes after the key wait, so the moment of the key press decides the random columns.
  seed_random(machine, time_of_day(machine));
}

// A zero ends the program at once, so a zero minimum skips the second question. The order is not
// checked here: with n1 above n2, walk_range ends before drawing.
void ask_range(Machine& machine, RunState& state) {
  state.n1 = prompt_integer(machine, "Range min. n1 (0 = END):");
  step(machine);
  if (state.n1 == 0) end_program(machine);
  state.n2 = prompt_integer(machine, "Range max. n2 (0 = END):");
  step(machine);
  if (state.n2 == 0) end_program(machine);
}

void walk_range(Machine& machine, RunState& state) {
  state.count = state.n1;
  const std::int16_t upper = state.n2;
  for (;;) {
    step(machine);
    if (state.count > upper) end_program(machine);
    // Growth comes after the range check, so the count drawn can pass n2: 10 to 10 draws 11
    // segments. From 10 the counts drawn run 11, 13, 15.
    assign_checked(machine, state.count + floor_divide(state.count, 10), state.count, ErrorPlace::growing_count);
    state.key = run_count(machine, state.polyline, state.count);
    step(machine);
    // Only a lone space ends the run; another key moves on to the next count.
    if (state.key == " ") end_program(machine);
    assign_checked(machine, state.count + 1, state.count, ErrorPlace::advancing_count);
  }
}

}  // namespace

int run_program(Machine& machine) {
  RunState state;
  try {
    show_title(machine, state);
    ask_range(machine, state);
    walk_range(machine, state);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
  return kStatusSuccess;  // not reached: every way out is a ProgramExit
}

}  // namespace polvane
