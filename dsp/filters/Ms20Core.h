#pragma once

#include "dsp/filters/FilterStates.h"
#include "dsp/filters/SvfCores.h"

#include <cstdint>

// The MS20 models: a core A stage driving a core B stage, with a shaped cross-feedback mixed into each
// band and a cutoff-dependent smoothing of the three outputs.
namespace rsq::dsp
{
// kernel: 28 lowpass voicing, 29..31 the other voicing (29 runs its first stage higher).
FilterBands ms20Core (Ms20CoreState& state, float input, float cutoffHz, float resonance, float drive,
                      double sampleRate, int quality, int32_t kernel) noexcept;

// Both channels at once (see the two-channel cores): bit for bit two ms20Core calls.
BandsPair ms20CoreStereo (StatePair<Ms20CoreState> states, const std::array<CoreLane, 2>& lanes, double sampleRate,
                          int quality, int32_t kernel) noexcept;

// The cross-feedback term of the MS20 core; k weighs the driven band part.
float ms20FeedbackShape (float a, float b, float c, float input, float resonance, float drive, float k) noexcept;
} // namespace rsq::dsp
