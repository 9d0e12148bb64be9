// polvane386's player: pitches from a table of timer divisors, starting on a
// system tick and handing control back before the note is over.
#include "services/tone.h"

#include "services/clock.h"
#include "services/common/one_note.h"

namespace polvane {
namespace {

constexpr int kOctaveZeroDivisors[12] = {18078, 17016, 16070, 15225, 14463, 13559,
                                         12761, 12052, 11418, 10847, 10220, 9642};
constexpr int kWholeNoteTicksAtTempoOne = 139'825;
// The player gives control back while the last ten ticks of tone still sound.
constexpr int kToneTicksAfterReturn = 10;

}  // namespace

void play_notes(Machine& machine, std::string_view notes) {
  const NoteToPlay note = the_one_note(machine, notes);
  const int divisor = kOctaveZeroDivisors[note.pitch] >> note.octave;
  const int note_ticks = kWholeNoteTicksAtTempoOne / kTempo / note.length;
  const int rest_ticks = note_ticks / 8;
  const int tone_ticks = note_ticks - rest_ticks;

  const std::int64_t start_us = next_tick_us(machine.platform.now_us());
  wait_until(machine, start_us);
  machine.platform.play_note(kTimerInputHz / divisor, tone_ticks * kPlayerTickUs, rest_ticks * kPlayerTickUs);
  machine.tone.sound_end_us = start_us + static_cast<std::int64_t>(note_ticks * kPlayerTickUs + 0.5);
  const int ticks_before_return = tone_ticks > kToneTicksAfterReturn ? tone_ticks - kToneTicksAfterReturn : 0;
  wait_until(machine, start_us + static_cast<std::int64_t>(ticks_before_return * kPlayerTickUs + 0.5));
}

}  // namespace polvane
