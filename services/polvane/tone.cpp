// polvane's player: pitches from a table in hertz, the call returning before
// the tone starts.
#include "services/tone.h"

#include <cmath>

#include "services/clock.h"
#include "services/common/one_note.h"

namespace polvane {
namespace {

constexpr int kOctaveSixHz[12] = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};
// A unit of 1/400 s is 1.5 of the player's ticks.
constexpr double kPlayerTicksPerUnit = 1.5;

}  // namespace

void play_notes(Machine& machine, std::string_view notes) {
  const NoteToPlay note = the_one_note(machine, notes);
  const int scale = 1 << (6 - note.octave);
  const int pitch_hz = (2 * kOctaveSixHz[note.pitch] + scale) / (2 * scale);  // halves up
  const int divisor = static_cast<int>(kTimerInputHz) / pitch_hz;
  const int units = 96'000 / (kTempo * note.length);
  const double tone_us = (7 * units / 8) * kPlayerTicksPerUnit * kPlayerTickUs;
  const double rest_us = (units / 8) * kPlayerTicksPerUnit * kPlayerTickUs;
  machine.platform.play_note(kTimerInputHz / divisor, tone_us, rest_us);
  machine.tone.sound_end_us = machine.platform.now_us() + static_cast<std::int64_t>(std::ceil(tone_us + rest_us));
}

}  // namespace polvane
