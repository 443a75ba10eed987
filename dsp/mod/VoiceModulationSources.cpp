/*
 * Gathers the modulation values that one voice's routes read on each sample: controller values and
 * macros, key, velocity and random value, and envelope and LFO outputs. It also advances a slow
 * drift sine and four step sequences here. The drift and the sequences are recomputed only once
 * every updateInterval calls and hold their values in between. Their countdowns live on the voice,
 * so this must be driven once per sample.
 */
#include "dsp/mod/VoiceModulationSources.h"

#include "dsp/voice/SynthVoice.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
constexpr float twoPi = 6.28318530717958647692f;

// About one cycle in 14 seconds: slow enough to read as analog wander, not vibrato.
constexpr float voiceDriftHz = 0.07f;

float fraction (float x) noexcept
{
    return x - std::floor (x);
}

float sequenceOutput (const StepSequenceSettings& seq, float phase) noexcept
{
    // Steps clamp to 1..16, and the index clamp keeps a position that rounds to exactly steps
    // inside the table. For example, 4 steps at phase 0.6 give position 2.4, step 2 and t = 0.4.
    const int steps = std::clamp (seq.steps, 1, 16);
    const float position = static_cast<float> (steps) * phase;
    const int k = std::clamp (static_cast<int> (position), 0, steps - 1);
    const float t = position - static_cast<float> (k);
    // Past the gate fraction of a step, the output is 0.
    if (t > seq.gate)
        return 0.0f;

    const float current = seq.stepValues[static_cast<size_t> (k)];
    // Smoothing glides toward the next step, with the last step wrapping to the first.
    const float next = seq.stepValues[static_cast<size_t> ((k + 1) % steps)];
    return std::clamp (current + (next - current) * t * seq.smooth, -1.0f, 1.0f);
}

void updateVoiceDrift (SynthVoice& voice, int updateInterval) noexcept
{
    // Recomputes once per updateInterval calls and advances by the whole interval's worth of
    // phase: 8 samples at 44.1 kHz add about 1.3e-5 of a cycle.
    if (voice.voiceDriftCountdown < 1)
    {
        const auto step = static_cast<float> (updateInterval * voiceDriftHz / voice.sampleRate);
        voice.voiceDriftPhase = fraction (voice.voiceDriftPhase + step);
        voice.voiceDriftValue = std::sin (twoPi * voice.voiceDriftPhase);
        voice.voiceDriftCountdown = updateInterval;
    }
    --voice.voiceDriftCountdown;
}
} // namespace

void evaluateStepSequences (SynthVoice& voice, const ParameterSnapshot& snapshot, int updateInterval) noexcept
{
    ++voice.sequenceElapsed;
    if (voice.sequenceCountdown >= 1)
    {
        --voice.sequenceCountdown;
        return;
    }

    // The phase advance covers the samples since the last update, capped at the interval and at
    // 16.
    const int elapsed = std::clamp (std::min (voice.sequenceElapsed, updateInterval), 1, 16);
    for (size_t i = 0; i < snapshot.stepSequences.size(); ++i)
    {
        const auto& seq = snapshot.stepSequences[i];
        if (! seq.enabled)
        {
            // A disabled sequence outputs 0 and keeps its phase.
            voice.sequenceValues[i] = 0.0f;
            continue;
        }
        const auto advance = static_cast<float> (elapsed * stepRateToCyclesPerSecond (seq.rate) / voice.sampleRate);
        voice.sequencePhases[i] = fraction (voice.sequencePhases[i] + advance);
        voice.sequenceValues[i] = sequenceOutput (seq, voice.sequencePhases[i]);
    }
    voice.sequenceElapsed = 0;
    voice.sequenceCountdown = updateInterval - 1;
}

ModulationSources buildModulationSources (SynthVoice& voice, const ParameterSnapshot& snapshot,
                                          const MidiControllerState& controllers) noexcept
{
    // Only the note-start relief slows these two down; chord-onset stages do not.
    const int updateInterval = modulationUpdateInterval (snapshot.cpuQuality, voice.noteStartRelief > 0);
    updateVoiceDrift (voice, updateInterval);

    auto sources = ModulationSources::fromControllers (controllers);
    for (int m = 0; m < 3; ++m)
        sources.at (ModSource::Macro1 + m) = snapshot.macros[static_cast<size_t> (m)];
    // Note 60 reads 0, note 120 reads 1 and note 0 reads -1.
    sources.at (ModSource::Keytrack) = std::clamp (static_cast<float> (voice.note - 60) / 60.0f, -1.0f, 1.0f);
    sources.at (ModSource::Velocity) = voice.velocity;
    // Maps a 0..1 random value to -1..1.
    sources.at (ModSource::Random) = 2.0f * voice.randomValue - 1.0f;
    sources.at (ModSource::VoiceDrift) = voice.voiceDriftValue;
    for (int i = 0; i < VoiceModulators::count; ++i)
    {
        sources.at (ModSource::EnvelopeA + i) = voice.modulators.envelopeValue (i);
        sources.at (ModSource::LfoA + i) = voice.modulators.lfoValue (i);
    }

    // When no sequence is active, the sequence slots keep what fromControllers set and the
    // sequences do not advance.
    if (snapshot.stepSequencesActive)
    {
        evaluateStepSequences (voice, snapshot, updateInterval);
        for (int i = 0; i < 4; ++i)
            sources.at (ModSource::SequenceA + i) = voice.sequenceValues[i];
    }
    return sources;
}
} // namespace rsq::dsp
