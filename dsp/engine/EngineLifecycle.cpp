/*
 * Sets the engine up for a sample rate and brings it back to silence. prepare fixes the rate, the
 * block size and the output-stage smoothing, prepares every voice and the effects rack, then calls
 * reset. reset and allNotesOff both silence every voice, reset the rack and clear the held-key
 * tables. Only reset also clears the MIDI controller values and the output-stage state, so
 * controller values survive allNotesOff.
 */
#include "dsp/engine/SynthEngine.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
float onePoleCoefficient (float frequencyHz, float sampleRateHz) noexcept
{
    // c = 1 - exp(-2π f / fs)
    return 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * frequencyHz / sampleRateHz);
}
} // namespace

void SynthEngine::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0; // NaN fails the test too
    blockSize = maximumBlockSize < 2 ? 1 : maximumBlockSize;

    const auto rate = static_cast<float> (sampleRate);
    // At 44100 Hz the 190 Hz coefficient is 1 - exp(-0.0271), about 0.0267, which lies inside its
    // clamp. The 7200 Hz coefficient is about 0.64 and is clamped to 0.32.
    lowSmoothing = std::clamp (onePoleCoefficient (190.0f, rate), 0.0001f, 0.05f);
    highSmoothing = std::clamp (onePoleCoefficient (7200.0f, rate), 0.0001f, 0.32f);

    for (auto& voice : voices)
        voice.prepare (sampleRate);
    prepareFxRack (fxSlots, sampleRate);
    reset();
}

void SynthEngine::clearKeyTables() noexcept
{
    keyHeldCounts.fill (0);
    keyDownStamps.fill (0);
    keyVelocities.fill (0.0f);
    // noteOn pre-increments the counter, so the first press after a clear gets stamp 2 and 0 stays
    // the not-held mark.
    keyStampCounter = 1;
}

void SynthEngine::reset() noexcept
{
    for (auto& voice : voices)
        voice.reset();
    resetFxRack (fxSlots);
    clearKeyTables();
    controllers.clear();
    outputState = {};
    activeVoiceCount = 0;
    qualityHoldSamples = 0;
}

void SynthEngine::allNotesOff() noexcept
{
    clearKeyTables();
    for (auto& voice : voices)
        voice.reset();
    resetFxRack (fxSlots);
    qualityHoldSamples = 0;
    activeVoiceCount = 0;
}

int SynthEngine::countActiveVoices() const noexcept
{
    return static_cast<int> (std::count_if (voices.begin(), voices.end(), [] (const auto& v) { return v.active; }));
}

bool isReleasing (const SynthVoice& voice) noexcept
{
    return voice.active && voice.modulators.envelopes[0].stage == EnvelopeStage::release;
}

bool isHeld (const SynthVoice& voice) noexcept
{
    return voice.active && ! isReleasing (voice);
}

bool isFading (const SynthVoice& voice) noexcept
{
    return voice.active && voice.phase == VoicePhase::fastFade;
}
} // namespace rsq::dsp
