#pragma once

// STAND-IN until the oscillator lands in dsp/osc/VoiceOscillator.h: a plain sine at the given
// frequency and level, with the oscillator's call interface. Delete this file when it lands.

#include "dsp/engine/StereoSample.h"
#include "processor/ParameterSnapshot.h"

#include <cmath>
#include <cstdint>

namespace rsq::dsp
{
struct VoiceOscillator
{
    double sampleRate = 44100.0;
    std::uint32_t seed = 0x12345678u;
    float phase = 0.0f;

    void prepare (double newSampleRate) noexcept { sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0; }

    void restart (const OscillatorSettings& settings, std::uint32_t newSeed, int, int, int) noexcept
    {
        seed = newSeed;
        phase = settings.phase;
    }

    void render (StereoSample& out, const OscillatorSettings& settings, float frequency, int, int) noexcept
    {
        const float s = settings.level * std::sin (6.2831853f * phase);
        out = { s, s };
        phase += frequency / static_cast<float> (sampleRate);
        phase -= std::floor (phase);
    }
};
} // namespace rsq::dsp
