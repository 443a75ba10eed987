#pragma once

#include "processor/ParameterSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rsq::dsp
{

enum class EnvelopeStage : std::int32_t
{
    idle = 0,
    delay = 1,
    attack = 2,
    decay = 3,
    sustain = 4,
    release = 5,
};

// Curved segment shape: t ^ (2 ^ (-2 s)). Slope 0 is linear, +1 gives t^0.25 (fast start),
// -1 gives t^4 (slow start).
float envelopeCurve (float t, float slope) noexcept;

// One delay-attack-decay-sustain-release generator of a voice. Stage lengths are fixed in whole
// samples when a stage begins, so timing is sample-exact and independent of the block size.
struct VoiceEnvelope
{
    double sampleRate = 44100.0;
    EnvelopeStage stage = EnvelopeStage::idle;
    float value = 0.0f;             // curve value 0..1, before level and velocity
    float releaseStartLevel = 0.0f; // value when the release began
    float velocityGain = 1.0f;
    std::int32_t delaySamples = 0;
    std::int32_t stageLength = 1;   // samples, at least 1
    std::int32_t stagePosition = 0;
    float exponentSlope = 0.0f;     // slope whose curve exponent is kept in exponent
    float exponent = 1.0f;

    void setSampleRate (double newSampleRate) noexcept;
    void start (float velocity, const EnvelopeSettings& settings) noexcept;
    void release() noexcept;
    void clear() noexcept;
    void tick (const EnvelopeSettings& settings) noexcept;
    // envelopeCurve with the last slope's exponent kept.
    float curve (float t, float slope) noexcept;

    // level x value x velocity gain, clamped to 0..1; 0 when not finite.
    float output (const EnvelopeSettings& settings) const noexcept
    {
        const float out = settings.level * value * velocityGain;
        return std::isfinite (out) ? std::clamp (out, 0.0f, 1.0f) : 0.0f;
    }
};
} // namespace rsq::dsp
