// The speaker as a square wave through the host's audio device. The device
// is open only while a note sounds, so a silent program costs nothing: an
// open device runs its callback at the buffer's pace even when paused.
// Without a device the notes are silent but take their time.
#pragma once

#include <SDL.h>

namespace polvane {

// What the audio thread plays; written by the program under the device lock.
struct Voice {
  double phase = 0.0;          // 0..1 within the current period
  double phase_step = 0.0;     // frequency / sample rate
  long long tone_samples = 0;  // samples of tone left
  long long rest_samples = 0;  // samples of silence after it
  long long ramp_samples = 0;  // length of the fade in and out
  long long played = 0;        // samples of the current tone played
};

struct SdlAudio {
  SDL_AudioDeviceID device = 0;
  int sample_rate = 0;
  bool unavailable = false;  // opening failed once: this host has no device to give
  Voice voice;
};

// Closes the device, if open; the next note opens it again.
void close_audio(SdlAudio& audio);
// Opens the default device if needed and starts the note at once.
void play_square_wave(SdlAudio& audio, double freq_hz, double tone_us, double rest_us);
// Fades out what is sounding within the ramp, so stopping does not click.
void stop_square_wave(SdlAudio& audio);

// Fills `samples` from `voice`; the audio callback's work, kept testable.
void render_square_wave(Voice& voice, float* samples, int count);

}  // namespace polvane
