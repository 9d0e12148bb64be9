// The speaker: the title tone and the editor's refusal beep.
#pragma once

#include <string_view>

#include "services/machine.h"

namespace polvane {

// Each program's own: defined in services/polvane/ and in services/polvane386/.
// Plays a note string. Only "o4l24d" is part of this program; any other
// string is a programming error and ends the program with a report.
void play_notes(Machine& machine, std::string_view notes);

// The short beep of a refused key.
void beep(Machine& machine);

// Blocks until everything played so far has finished.
void wait_sound_finished(Machine& machine);

}  // namespace polvane
