// The speaker's square wave as the audio device is given it; no device needed.
#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace polvane {
namespace {

// Renders one tone with its rest and checks pitch, length, silence and edges.
TEST(SquareWave, ExactFrequencyLengthAndSoftEdges) {
  Voice voice;
  const double rate = 48'000.0, freq = 1193180.0 / 1015;
  voice.phase_step = freq / rate;
  voice.tone_samples = 3'460;  // 72.1 ms
  voice.rest_samples = 494;
  voice.ramp_samples = 144;
  // Filled with 1, so a sample left unwritten fails the silence check.
  std::vector<float> samples(6'000, 1.0f);
  render_square_wave(voice, samples.data(), static_cast<int>(samples.size()));
  int rising = 0, last_rising = 0, first_rising = -1;
  for (std::size_t i = 1; i < 3'460; ++i) {
    if (samples[i - 1] < 0 && samples[i] > 0) {
      if (first_rising < 0) first_rising = static_cast<int>(i);
      last_rising = static_cast<int>(i);
      ++rising;
    }
  }
  // The crossings enclose rising - 1 whole periods. Over some 3,400 samples, an error of one
  // sample shifts the result by about 0.35 Hz.
  const double measured_hz = (rising - 1) * rate / (last_rising - first_rising);
  EXPECT_NEAR(measured_hz, freq, 0.5);
  for (std::size_t i = 3'460; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0.0f) << i;
  EXPECT_LT(std::abs(samples[0]), 0.01f);      // fades in
  EXPECT_LT(std::abs(samples[3'459]), 0.01f);  // and out
  // Sample 1000 lies well clear of both 144-sample ramps.
  EXPECT_NEAR(std::abs(samples[1'000]), 0.25f, 1e-6);
}

}  // namespace
}  // namespace polvane
