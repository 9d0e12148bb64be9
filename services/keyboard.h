// The keyboard buffer, key texts, the break key, and the program's steps.
//
// Key events arrive from the platform; the services drain them into a buffer
// of PC size. A key text is empty, one character, or 0 and a scan code.
#pragma once

#include <string>

#include "services/machine.h"

namespace polvane {

// Returns at the next key-down after the call, modifiers and repeats included.
// Keystrokes already waiting do not end it, and nothing is consumed.
void wait_key_press(Machine& machine);

// Removes and returns the oldest keystroke as a key text, or "" at once.
std::string read_key(Machine& machine);

// Blocks until a keystroke waits and removes it. For the line editors and
// the closing sequence of an error report.
Keystroke wait_keystroke(Machine& machine);

// Removes the oldest keystroke if one waits; never blocks.
bool take_keystroke(Machine& machine, Keystroke& keystroke);

// Empties the keyboard buffer.
void flush_keyboard(Machine& machine);

// Moves every key event the platform holds into the machine.
void take_key_events(Machine& machine);

// Stops the program if a break request waits and this program looks at it
// in its steps (polvane does, polvane386 does not).
void check_break_at_step(Machine& machine);

// One step of the program flow: a printed line, a drawn segment, an
// assignment or a test. Takes the host's events now and then, and in
// polvane stops at once on a break request. Inline: it runs for every segment.
inline void step(Machine& machine) {
  if (--machine.keyboard.steps_until_events <= 0) take_key_events(machine);
  if (machine.keyboard.break_requested) check_break_at_step(machine);
}

std::string key_text(Keystroke keystroke);

}  // namespace polvane
