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

std::string key_text(Keystroke keystroke);

// Tells the platform what the keys are for from now on, when that changes:
// a typed line while a prompt's line is edited, any key everywhere else.
void expect_input(Machine& machine, InputPurpose purpose);

}  // namespace polvane
