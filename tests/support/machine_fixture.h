// A headless machine for one test, and ways to read its screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "services/machine.h"
#include "services/stop.h"
#include "tools/headless/recording.h"

namespace polvane::testing {

struct TestMachine {
  HeadlessPlatform platform;
  std::unique_ptr<Machine> machine = std::make_unique<Machine>(platform);

  // Opens the screen as the program does first.
  void open();
  // Runs `action`, which must end the program; returns the exit status.
  template <typename Action>
  int exit_status_of(Action&& action);
};

// The text of one row (1..30) of a surface, trailing blanks trimmed.
std::string row_text(const Surface& surface, int row);
// The same row as the console printed it, whatever was drawn over it since.
std::string printed_row_text(const Surface& surface, int row);
// The one colour of the ink in a cell (1-based), 0 for an empty cell, -1 for mixed.
int cell_colour(const Surface& surface, int row, int column);
// How many pixels are not 0.
int lit_pixels(const Surface& surface);
bool pixel_lit(const Surface& surface, int x, int y);

// Runs this build's program with a script given line by line.
Recording run_script(const std::vector<std::string>& lines, std::int64_t start_us = kTypedRunStartUs);
// The snapshot of that name in a recording; fails the test if there is none.
const Surface& snapshot(const Recording& recording, const std::string& name);

// A script that answers the title screen and waits at the range dialogue, then goes on with `rest`.
std::vector<std::string> with_dialogue(const std::vector<std::string>& rest);

// A row a snapshot must show: all of it, or only its start where the
// polyline may cross the rest.
struct ShownRow {
  std::string snapshot;
  int row;
  std::string text;
  bool whole = true;
};
void expect_rows(const Recording& recording, const std::vector<ShownRow>& rows);

using polvane::is_polvane;

}  // namespace polvane::testing

template <typename Action>
int polvane::testing::TestMachine::exit_status_of(Action&& action) {
  try {
    action();
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
  return -1;
}
