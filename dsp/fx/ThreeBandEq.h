#pragma once

// The "Equalizer" effect: three bands in series per channel, then an output gain. It has no dry/wet
// control of its own; the slot applies it with amount mix x to-master.

#include "dsp/engine/StereoSample.h"
#include "dsp/fx/EqBiquad.h"
#include "processor/ParameterSnapshot.h"

#include <array>

namespace rsq::dsp
{
struct ThreeBandEq
{
    std::array<EqBiquad, 3> left {};
    std::array<EqBiquad, 3> right {};
    double sampleRate = 44100.0;

    // The output gain as a factor, worked out again only when its dB value moves.
    float outputGainDb = 0.0f;
    float outputGain = 1.0f;

    StereoSample process (StereoSample input, const EqSettings& settings) noexcept;
    void reset() noexcept;
    void prepare (double newSampleRate) noexcept; // rate <= 1000 Hz (or not a number) becomes 44100
};
} // namespace rsq::dsp
