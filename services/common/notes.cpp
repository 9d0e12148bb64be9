/*
 * Parses a note string in one pass from left to right. O and L alter a running note, and each
 * letter appends a copy of it with its own pitch, so "L8C#D" gives pitches 1 and 2, both of length
 * 8. One bad word rejects the whole string.
 */
#include "services/notes.h"

#include <cctype>

namespace polvane {
namespace {

constexpr int kPitchOfLetter[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G

bool read_number(std::string_view text, std::size_t& at, int low, int high, int& value) {
  if (at >= text.size() || std::isdigit(static_cast<unsigned char>(text[at])) == 0) return false;
  int number = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
    number = number * 10 + (text[at] - '0');
    // Checked at each digit, so a long run of digits cannot overflow: with high 64, number never
    // exceeds 649.
    if (number > high) return false;
    ++at;
  }
  if (number < low) return false;
  value = number;
  return true;
}

}  // namespace

std::optional<std::vector<NoteToPlay>> parse_notes(std::string_view notes) {
  std::vector<NoteToPlay> result;
  NoteToPlay current;
  std::size_t at = 0;
  while (at < notes.size()) {
    const char word = static_cast<char>(std::toupper(static_cast<unsigned char>(notes[at++])));
    if (word == 'O') {
      if (!read_number(notes, at, 0, 6, current.octave)) return std::nullopt;
    } else if (word == 'L') {
      if (!read_number(notes, at, 1, 64, current.length)) return std::nullopt;
    } else if (word >= 'A' && word <= 'G') {
      // A copy, so a sharp or flat does not carry over to later notes.
      NoteToPlay note = current;
      note.pitch = kPitchOfLetter[word - 'A'];
      if (at < notes.size() && (notes[at] == '#' || notes[at] == '+')) {
        note.pitch += 1;
        ++at;
      } else if (at < notes.size() && notes[at] == '-') {
        note.pitch -= 1;
        ++at;
      }
      if (note.pitch < 0 || note.pitch > 11) return std::nullopt;  // B# and C- leave the octave
      result.push_back(note);
    } else {
      return std::nullopt;
    }
  }
  return result;
}

}  // namespace polvane
