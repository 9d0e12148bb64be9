// The speaker's sound, the same from every backend that plays it.
#pragma once

namespace polvane {

// A square wave at a quarter of full scale,
inline constexpr double kSpeakerAmplitude = 0.25;
// faded in and out over a few milliseconds: no click, still a crisp PC beep.
inline constexpr double kSpeakerRampSeconds = 0.003;

}  // namespace polvane
