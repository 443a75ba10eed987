/*
 * A single synth voice that renders one sine note shaped by one envelope, velocity-scaled and
 * released linearly. prepare sets the sample rate. startNote or glideToNote set the pitch and
 * level. tick or renderBlock produce samples. noteOff starts a release that lasts 0.05 s of
 * samples at any envelope level, and the voice resets itself to idle when that release reaches
 * zero. The phase field only records the voice's state for callers and does not change the sound.
 * Envelope 0 is the only one read.
 */
#pragma once

// Stand-in for the voice (dsp/voice/SynthVoice.h) while it is being built: the members and
// operations the engine uses, with a plain sine and a linear release behind them. Kept in its own
// namespace so that it can never collide with the real voice. Remove once the voice lands.

#include "dsp/engine/MidiControllerState.h"
#include "dsp/engine/StereoSample.h"
#include "dsp/mod/ModulationOffsets.h"
#include "processor/ParameterSnapshot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace rsq::dsp::standin
{
enum class VoicePhase : int
{
    idle = 0,
    chordHold = 1,
    playing = 2,
    released = 3,
    fastFade = 4,
    crossfading = 6
};

enum class EnvelopeStage : int
{
    idle = 0,
    delay = 1,
    attack = 2,
    decay = 3,
    sustain = 4,
    release = 5
};

struct VoiceEnvelope
{
    EnvelopeStage stage = EnvelopeStage::idle;
    float value = 0.0f;
};

struct VoiceModulators
{
    std::array<VoiceEnvelope, 4> envelopes {};
};

struct SynthVoice
{
    VoiceModulators modulators {};
    rsq::dsp::ModulationOffsets modulationOffsets {};
    double sampleRate = 44100.0;
    int note = -1;
    int receivedKey = -1;
    float frequency = 440.0f;
    float velocity = 0.0f;
    float lastOutput[2] {};
    float sinePhase = 0.0f;
    float releaseStep = 0.0f;
    int phase = static_cast<int> (VoicePhase::idle);
    bool active = false;
    uint64_t startSerial = 0;

    // Rates at or below 1000 Hz fall back to 44100, so prepare (0) gives 44100.
    void prepare (double rate) noexcept { sampleRate = rate > 1000.0 ? rate : 44100.0; }

    void reset() noexcept
    {
        // Assigning a fresh voice would put the prepared rate back to 44100, so the rate is kept
        // across the reset.
        const double rate = sampleRate;
        *this = SynthVoice {};
        sampleRate = rate;
    }

    void startNote (int newNote, float newVelocity, const ParameterSnapshot&, uint32_t, bool stolen, int key) noexcept
    {
        note = newNote;
        // A negative key means the played note itself; other keys are capped, so key 200 gives
        // 127.
        receivedKey = key < 0 ? newNote : std::min (key, 127);
        // Equal temperament with note 69 at 440 Hz: note 81 gives 880 Hz, note 57 gives 220 Hz.
        frequency = 440.0f * std::exp2 ((static_cast<float> (newNote) - 69.0f) / 12.0f);
        velocity = std::clamp (newVelocity, 0.0f, 1.0f);
        // No attack: the envelope starts at full sustain.
        modulators.envelopes[0] = { EnvelopeStage::sustain, 1.0f };
        active = true;
        phase = static_cast<int> (stolen ? VoicePhase::crossfading : VoicePhase::playing);
    }

    void glideToNote (int newNote, float newVelocity, float, int key) noexcept
    {
        // Only an active voice glides. The envelope and sine phase are left as they are, so the
        // pitch changes without a restart.
        if (! active)
            return;
        note = newNote;
        receivedKey = key < 0 ? newNote : std::min (key, 127);
        velocity = std::clamp (newVelocity, 0.0f, 1.0f);
        frequency = 440.0f * std::exp2 ((static_cast<float> (newNote) - 69.0f) / 12.0f);
    }

    void noteOff() noexcept
    {
        if (! active)
            return;
        auto& env = modulators.envelopes[0];
        // The guard keeps a repeated noteOff from working out the step again from the already
        // lowered value.
        if (env.stage != EnvelopeStage::release)
        {
            env.stage = EnvelopeStage::release;
            // A linear fall to zero over 0.05 s: at 48000 Hz a value of 1 drops by 1/2400 per
            // sample.
            releaseStep = env.value / static_cast<float> (0.05 * sampleRate);
        }
        phase = static_cast<int> (VoicePhase::released);
    }

    void fastRelease() noexcept
    {
        // Only the phase marker changes, and only for a voice already releasing; the release step
        // stays as it was.
        if (active && modulators.envelopes[0].stage == EnvelopeStage::release)
            phase = static_cast<int> (VoicePhase::fastFade);
    }

    // The larger magnitude of the last two output samples; the allocator's level comparisons read
    // it.
    float outputLevel() const noexcept { return std::max (std::abs (lastOutput[0]), std::abs (lastOutput[1])); }

    void tick (StereoSample& out, const ParameterSnapshot&, const MidiControllerState&) noexcept
    {
        // Cleared first, so an inactive or just-finished voice gives silence.
        out = {};
        if (! active)
            return;
        auto& env = modulators.envelopes[0];
        if (env.stage == EnvelopeStage::release)
        {
            env.value -= releaseStep;
            // At or below zero the voice resets to inactive, and that tick's sample stays zero.
            if (env.value <= 0.0f)
            {
                reset();
                return;
            }
        }
        sinePhase += frequency / static_cast<float> (sampleRate);
        // Wrapped to [0, 1): at 440 Hz and 44100 Hz the phase advances by about 0.00998 per
        // sample.
        sinePhase -= std::floor (sinePhase);
        // Peak 0.2 at velocity 1 and full envelope.
        const float y = 0.2f * velocity * env.value * std::sin (6.2831853f * sinePhase);
        out = { y, y };
        lastOutput[0] = lastOutput[1] = y;
    }

    int renderBlock (StereoSample* out, int n, const ParameterSnapshot& s, const MidiControllerState& c) noexcept
    {
        // A null buffer or a count below 1 renders nothing and returns 0.
        if (out == nullptr || n < 1)
            return 0;
        // At most 512 frames per call, and the count rendered is returned: n = 1000 renders and
        // returns 512, and the caller must call again for the rest.
        const int m = std::min (n, 512);
        for (int k = 0; k < m; ++k)
            tick (out[k], s, c);
        return m;
    }
};
} // namespace rsq::dsp::standin
