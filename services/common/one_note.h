// What both tone players are given: one note, and nothing else.
#pragma once

#include <string_view>

#include "services/machine.h"
#include "services/notes.h"
#include "services/stop.h"

namespace polvane {

// The note `notes` holds. A string of any other notes, or of none, is a
// programming error and ends the program with a report.
inline NoteToPlay the_one_note(Machine& machine, std::string_view notes) {
  const auto parsed = parse_notes(notes);
  if (!parsed || parsed->size() != 1)
    error_stop(machine, ErrorNumber::illegal_function_call, ErrorPlace::playing_notes);
  return parsed->front();
}

}  // namespace polvane
