/*
 * Implements the envelope's state machine. start sets the velocity gain and enters delay, or
 * attack when the delay is under one sample. tick advances one sample through delay, attack,
 * decay, sustain and release, fixing each stage's length in whole samples when the stage begins.
 * release records the current value and clear returns to idle. curve keeps the last slope's
 * exponent so pow is not preceded by exp2 on every sample.
 */
#include "dsp/voice/VoiceEnvelope.h"

#include "processor/ParameterSnapshot.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace rsq::dsp
{
namespace
{
    // The release also ends as soon as its value falls to this level or below.
    constexpr float endOfReleaseLevel = 0.00001f;

    // Stage lengths use the rate in single precision on purpose: 48000 x 0.005f rounds to exactly
    // 240 in float, where the double product would truncate to 239.
    std::int32_t samplesFor (double sampleRate, float seconds) noexcept
    {
        const float samples = static_cast<float> (sampleRate) * seconds;
        // This test returns 0 for anything under one sample and for NaN. The cap is the largest
        // float below 2^31, so the cast cannot overflow.
        if (! (samples >= 1.0f))
            return 0;
        if (samples >= 2147483520.0f)
            return 2147483520;
        return static_cast<std::int32_t> (samples);
    }

    std::int32_t stageLengthFor (double sampleRate, float seconds) noexcept
    {
        // A stage lasts at least one sample, so stageProgress never divides by zero. A zero-second
        // attack takes one sample.
        return std::max<std::int32_t> (1, samplesFor (sampleRate, seconds));
    }

    float stageProgress (std::int32_t position, std::int32_t length) noexcept
    {
        return std::clamp (static_cast<float> (position) / static_cast<float> (length), 0.0f, 1.0f);
    }
} // namespace

// Same shape as curve but with no stored exponent. Slope 0.5 gives exponent 0.5, so the curve is
// sqrt(t).
float envelopeCurve (float t, float slope) noexcept
{
    const float s = std::clamp (slope, -1.0f, 1.0f);
    const float clampedT = std::clamp (t, 0.0f, 1.0f);
    if (s == 0.0f)
        return clampedT;
    return std::pow (clampedT, std::exp2 (-2.0f * s));
}

float VoiceEnvelope::curve (float t, float slope) noexcept
{
    const float s = std::clamp (slope, -1.0f, 1.0f);
    const float clampedT = std::clamp (t, 0.0f, 1.0f);
    if (s == 0.0f) [[likely]]
        return clampedT;
    // A stage's slope holds while it runs: its exponent is worked out once, not on every sample.
    if (std::bit_cast<std::uint32_t> (s) != std::bit_cast<std::uint32_t> (exponentSlope))
    {
        exponentSlope = s;
        exponent = std::exp2 (-2.0f * s);
    }
    return std::pow (clampedT, exponent);
}

void VoiceEnvelope::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0;
}

void VoiceEnvelope::start (float velocity, const EnvelopeSettings& settings) noexcept
{
    const float v = std::clamp (velocity, 0.0f, 1.0f);
    const float depth = std::clamp (settings.velocity, 0.0f, 1.0f);
    // Depth 0 gives a gain of 1 and depth 1 gives the velocity itself. Velocity 0.5 at depth 0.5
    // gives 0.75.
    velocityGain = 1.0f + (v - 1.0f) * depth;

    delaySamples = samplesFor (sampleRate, settings.delay);
    stage = delaySamples >= 1 ? EnvelopeStage::delay : EnvelopeStage::attack;
    stagePosition = 0;
    stageLength = stageLengthFor (sampleRate, settings.attack);
    // value is left alone: the attack curve starts from 0 whatever was sounding before.
}

void VoiceEnvelope::release() noexcept
{
    // Releasing again while releasing, or while idle, changes nothing.
    if (stage == EnvelopeStage::idle || stage == EnvelopeStage::release)
        return;
    // The level recorded is the raw curve value, before level and velocity are applied.
    releaseStartLevel = value;
    stage = EnvelopeStage::release;
    stageLength = 1; // the release length is taken on its first tick
    stagePosition = 0;
}

void VoiceEnvelope::clear() noexcept
{
    stage = EnvelopeStage::idle;
    value = 0.0f;
    releaseStartLevel = 0.0f;
    velocityGain = 1.0f;
    delaySamples = 0;
    stageLength = 1;
    stagePosition = 0;
}

void VoiceEnvelope::tick (const EnvelopeSettings& settings) noexcept
{
    switch (stage)
    {
        case EnvelopeStage::idle:
            value = 0.0f;
            break;

        case EnvelopeStage::delay:
            // With delaySamples at 3, three ticks output 0 and the third switches to attack. The
            // attack's first value comes on the next tick.
            --delaySamples;
            value = 0.0f;
            if (delaySamples <= 0)
            {
                stage = EnvelopeStage::attack;
                stagePosition = 0;
                stageLength = stageLengthFor (sampleRate, settings.attack);
            }
            break;

        case EnvelopeStage::attack:
            // A 240-sample attack outputs curve(0/240) up to curve(239/240). Its last tick then
            // sets 1 and enters decay.
            value = curve (stageProgress (stagePosition, stageLength), settings.attackSlope);
            if (++stagePosition >= stageLength)
            {
                value = 1.0f;
                stage = EnvelopeStage::decay;
                stagePosition = 0;
                stageLength = stageLengthFor (sampleRate, settings.decay);
            }
            break;

        case EnvelopeStage::decay:
        {
            const float sustain = settings.sustain;
            // value = 1 + (sustain - 1) x curve(t)
            value = 1.0f + (sustain - 1.0f) * curve (stageProgress (stagePosition, stageLength), settings.decaySlope);
            // From the end of decay, the sustain value is reread from the settings on every tick,
            // so changes to it take effect while the note is held.
            if (++stagePosition >= stageLength)
            {
                value = sustain;
                stage = EnvelopeStage::sustain;
            }
            break;
        }

        case EnvelopeStage::sustain:
            value = settings.sustain;
            break;

        case EnvelopeStage::release:
            // The length 1 set by release() makes the first release tick read the current release
            // time.
            if (stageLength == 1)
                stageLength = stageLengthFor (sampleRate, settings.release);
            // value = (1 - curve(t)) x level at release start
            value = (1.0f - curve (stageProgress (stagePosition, stageLength), settings.releaseSlope)) * releaseStartLevel;
            // clear() sets the stage to idle and the value to 0, which ends the voice at its next
            // sample.
            if (++stagePosition >= stageLength || value <= endOfReleaseLevel)
                clear();
            break;
    }
}
} // namespace rsq::dsp
