/*
 * Plays notes as a square wave computed sample by sample in SDL's audio callback. The program's
 * side opens the device on demand, turns a note's frequency and times into sample counts in the
 * shared Voice, and unpauses; the callback then counts them down. Both sides touch the Voice, so
 * changes to it on an open device are made under the device lock.
 */
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/shared/speaker.h"

namespace polvane {
namespace {

constexpr int kSampleRate = 48'000;

void fill(void* user_data, Uint8* stream, int length) {
  auto* voice = static_cast<Voice*>(user_data);
  // SDL gives the length in bytes; in mono, 2048 bytes are 512 float samples.
  render_square_wave(*voice, reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
}

}  // namespace

void render_square_wave(Voice& voice, float* samples, int count) {
  for (int i = 0; i < count; ++i) {
    if (voice.tone_samples <= 0) {
      if (voice.rest_samples > 0) --voice.rest_samples;
      samples[i] = 0.0f;
      continue;
    }
    const long long from_end = voice.tone_samples;
    const long long from_start = voice.played;
    // The smaller of the fade in and the fade out wins. With a ramp of 4 and a tone of 10 samples
    // the gain runs 0.25, 0.5, 0.75, 1, 1, 1, 1, 0.75, 0.5, 0.25.
    const double ramp =
        voice.ramp_samples <= 0
            ? 1.0
            : std::min({1.0, static_cast<double>(from_start + 1) / static_cast<double>(voice.ramp_samples),
                        static_cast<double>(from_end) / static_cast<double>(voice.ramp_samples)});
    samples[i] = static_cast<float>((voice.phase < 0.5 ? kSpeakerAmplitude : -kSpeakerAmplitude) * ramp);
    voice.phase += voice.phase_step;  // the exact frequency: the period need not be a whole number of samples
    voice.phase -= std::floor(voice.phase);
    ++voice.played;
    --voice.tone_samples;
  }
}

namespace {

// Opens the device paused, with a silent voice.
bool open_audio(SdlAudio& audio) {
  if (audio.device != 0) return true;
  if (audio.unavailable) return false;
  // Set ahead of the attempt so that either failure below leaves it set, and later notes return at
  // once instead of trying again.
  audio.unavailable = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = &fill;
  // The callback keeps this address, so the SdlAudio must stay where it is while the device is
  // open.
  wanted.userdata = &audio.voice;
  SDL_AudioSpec got{};
  audio.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (audio.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  audio.unavailable = false;
  audio.sample_rate = got.freq;
  audio.voice = Voice{};
  return true;
}

}  // namespace

void close_audio(SdlAudio& audio) {
  if (audio.device == 0) return;
  SDL_CloseAudioDevice(audio.device);
  audio.device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void play_square_wave(SdlAudio& audio, double freq_hz, double tone_us, double rest_us) {
  if (!open_audio(audio)) return;
  const double rate = audio.sample_rate;
  SDL_LockAudioDevice(audio.device);
  Voice& voice = audio.voice;
  voice.phase = 0.0;
  // At 48000 samples a second, 480 Hz gives a step of 0.01, a period of 100 samples, and 500000
  // microseconds give 24000 samples.
  voice.phase_step = freq_hz / rate;
  voice.tone_samples = std::llround(tone_us * rate / 1e6);
  voice.rest_samples = std::llround(rest_us * rate / 1e6);
  voice.ramp_samples = std::llround(kSpeakerRampSeconds * rate);
  voice.played = 0;
  SDL_UnlockAudioDevice(audio.device);
  // Unpaused only after the voice is complete, so a newly opened device starts with the whole
  // note.
  SDL_PauseAudioDevice(audio.device, 0);
}

void stop_square_wave(SdlAudio& audio) {
  if (audio.device == 0) return;
  SDL_LockAudioDevice(audio.device);
  Voice& voice = audio.voice;
  // Cutting the samples left to the ramp's length starts the fade out now; a tone already within
  // its last ramp, or finished, keeps its count.
  voice.tone_samples = std::min(voice.tone_samples, voice.ramp_samples);
  voice.rest_samples = 0;
  SDL_UnlockAudioDevice(audio.device);
}

}  // namespace polvane
