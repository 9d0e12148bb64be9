// The few words of the note language the program uses: octave, length, note.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace polvane {

struct NoteToPlay {
  int octave = 4;
  int length = 4;  // a note lasts 1/length of a whole note
  int pitch = 0;   // semitones above C: 0..11
};

// The notes of `notes`, or nothing when the string uses more than "O n",
// "L n" and the note letters A..G with an optional sharp or flat.
std::optional<std::vector<NoteToPlay>> parse_notes(std::string_view notes);

// Tempo 120: quarter notes a minute.
inline constexpr int kTempo = 120;

}  // namespace polvane
