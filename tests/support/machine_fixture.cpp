/*
 * Drives scripted runs of the program and reads the resulting screens back as text, colours or
 * pixel counts. Scripts are joined, parsed and recorded, then expect_rows finds each named
 * snapshot and compares one of its rows. Rows and columns of text count from 1, while pixel
 * coordinates count from 0.
 */
#include "tests/support/machine_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/text/screen_text.h"
#include "services/screen.h"

namespace polvane::testing {

namespace {

std::string line_of(const std::string& text, int row) {
  std::istringstream lines(text);
  std::string line;
  for (int i = 1; i <= row && std::getline(lines, line); ++i) {
  }
  return line;
}

}  // namespace

void TestMachine::open() { open_screen(*machine); }

std::string row_text(const Surface& surface, int row) { return line_of(screen_text(surface), row); }

std::string printed_row_text(const Surface& surface, int row) { return line_of(printed_text(surface), row); }

// Gives 0 for a blank cell and -1 when it holds more than one nonzero colour. Cells are 8 by 16
// pixels: row 2, column 3 covers y 16 to 31 and x 16 to 23.
int cell_colour(const Surface& surface, int row, int column) {
  int ink = 0;
  for (int y = (row - 1) * 16; y < row * 16; ++y) {
    for (int x = (column - 1) * 8; x < column * 8; ++x) {
      const int colour = surface.pixels[static_cast<std::size_t>(y * kSurfaceWidth + x)];
      if (colour == 0) continue;
      if (ink != 0 && colour != ink) return -1;
      ink = colour;
    }
  }
  return ink;
}

int lit_pixels(const Surface& surface) {
  int count = 0;
  for (const std::uint8_t pixel : surface.pixels) count += pixel != 0 ? 1 : 0;
  return count;
}

bool pixel_lit(const Surface& surface, int x, int y) {
  return surface.pixels[static_cast<std::size_t>(y * kSurfaceWidth + x)] != 0;
}

Recording run_script(const std::vector<std::string>& lines, std::int64_t start_us) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::vector<ScriptStep> steps;
  ScriptError error;
  // A parse error fails the test without ending it, so the recording below still runs with
  // whatever steps were filled in.
  EXPECT_TRUE(parse_script(text, steps, error)) << "line " << error.line << ": " << error.message;
  return record_run(steps, {.start_us = start_us});
}

const Surface& snapshot(const Recording& recording, const std::string& name) {
  for (const Snapshot& shot : recording.snapshots) {
    if (shot.name == name) return *shot.surface;
  }
  ADD_FAILURE() << "no snapshot " << name;
  // Static because a reference is returned: after the failure is noted, the caller can go on
  // comparing against it.
  static const Surface empty;
  return empty;
}

// The key x answers the title screen, so `rest` starts at the first prompt.
std::vector<std::string> with_dialogue(const std::vector<std::string>& rest) {
  std::vector<std::string> script = {"wait", "keys x", "wait"};
  script.insert(script.end(), rest.begin(), rest.end());
  return script;
}

void expect_rows(const Recording& recording, const std::vector<ShownRow>& rows) {
  for (const ShownRow& shown : rows) {
    const std::string text = row_text(snapshot(recording, shown.snapshot), shown.row);
    // With `whole` false only the row's beginning counts: " 32767 " compares 7 characters and
    // ignores what follows.
    EXPECT_EQ(shown.whole ? text : text.substr(0, shown.text.size()), shown.text)
        << shown.snapshot << " row " << shown.row;
  }
}

}  // namespace polvane::testing
