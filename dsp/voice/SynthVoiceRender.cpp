#include "dsp/voice/SynthVoice.h"

#include "dsp/engine/MidiControllerState.h"
#include "dsp/voice/VoiceFilterQuality.h"
#include "processor/ParameterSnapshot.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
    constexpr float silentLevel = 0.00001f;
    constexpr float driftThreshold = 0.0001f;
    constexpr float releaseTailLevel = 0.002f;
    constexpr float twoPi = 6.2831853f;
    // Filter 2's cutoff follows LFO A at this fixed depth (0.3 octave at full swing).
    constexpr float filter2LfoDepth = 0.2f;

    struct PolyphonyScaling
    {
        float perVoice; // a
        float floor;    // w
    };

    // clang-format off
    constexpr PolyphonyScaling polyphonyScaling[3] = {
        { 0.08f,  0.76f }, // Eco
        { 0.06f,  0.80f }, // Normal
        { 0.045f, 0.84f }, // Rich
    };
    // clang-format on

    float fractionOf (float x) noexcept { return x - std::floor (x); }

    StereoSample operator+ (StereoSample a, StereoSample b) noexcept { return { a.left + b.left, a.right + b.right }; }

    float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

    // Gain that keeps a thick chord from piling up: 1 / sqrt(1 + (v - 1) a), never below the floor w.
    float polyphonyFactor (const ParameterSnapshot& snapshot) noexcept
    {
        const auto& scaling = polyphonyScaling[std::clamp (snapshot.cpuQuality, 0, 2)];
        const float voices = static_cast<float> (std::max (snapshot.activeVoices, 1));
        const float g = 1.0f / std::sqrt (1.0f + (voices - 1.0f) * scaling.perVoice);
        return std::max (scaling.floor, std::min (g, 1.0f));
    }

    SynthVoice::OutputGains outputGainsOf (const ParameterSnapshot& snapshot) noexcept
    {
        const float pan = std::clamp (snapshot.pan, -1.0f, 1.0f);
        return { polyphonyFactor (snapshot), snapshot.gain, panGainLeft (pan), panGainRight (pan) };
    }

    // Pitch wheel and the pitch modifier, in cents.
    float pitchOffsetCents (const ParameterSnapshot& snapshot, const MidiControllerState& controllers) noexcept
    {
        const float bend = std::clamp (controllers.pitchWheel, -1.0f, 1.0f);
        const float rangeSemitones = static_cast<float> (bend >= 0.0f ? snapshot.pitchbendUp : snapshot.pitchbendDown);
        return snapshot.mixmodPitch * 1200.0f + rangeSemitones * bend * 100.0f;
    }

    bool isSounding (const OscillatorSettings& settings) noexcept
    {
        return settings.enabled && settings.level > silentLevel;
    }

    FilterSettings withQualityCap (const FilterSettings& settings, int quality) noexcept
    {
        FilterSettings capped = settings;
        capped.quality = std::min (capped.quality, std::clamp (quality, -1, 2));
        return capped;
    }

    struct Buses
    {
        StereoSample filter1 {}, filter2 {}, direct {};
        bool fed[3] = {};
    };
} // namespace

// Filter qualities from the snapshot alone, before the per-note caps and the chord-onset stages.
static void baseFilterQualities (const ParameterSnapshot& snapshot, double sampleRate, int (&quality)[2]) noexcept
{
    const float fs = static_cast<float> (sampleRate);
    const auto& filter1 = snapshot.filters[0];
    const auto& filter2 = snapshot.filters[1];
    const bool heavy1 = isVoiceHeavyFilterModel (filter1.type);
    const bool heavy2 = isVoiceHeavyFilterModel (filter2.type);
    quality[0] = filter1.effectiveQuality (snapshot.activeVoices, fs, snapshot.blockSize, 0, heavy2);
    quality[1] = filter2.effectiveQuality (snapshot.activeVoices, fs, snapshot.blockSize, 1, heavy1);
}

SynthVoice::SampleControl SynthVoice::advanceControl (const ParameterSnapshot& snapshot,
                                                      const int (&baseFilterQuality)[2], bool releaseTail) noexcept
{
    SampleControl control {};

    // Pitch and glide.
    if (glideSamplesLeft >= 1)
    {
        --glideSamplesLeft;
        glideNote += glideStep;
        if (glideSamplesLeft == 0)
        {
            glideNote = glideTarget;
            frequency = noteToFrequency (glideTarget);
            glideStep = 0.0f;
            control.baseFrequency = frequency;
        }
        else
        {
            control.baseFrequency = noteToFrequency (glideNote);
        }
    }
    else
    {
        control.baseFrequency = frequency;
    }

    tickModulators (modulators, snapshot);
    control.envelopeA = modulators.envelopeValues[0];
    control.envelopeB = modulators.envelopeValues[1];
    control.filter2CutoffModulation = modulators.lfoValues[0] * filter2LfoDepth;

    // Filter qualities: a quiet release tail needs no detail unless a filter rings by itself.
    const auto& filter1 = snapshot.filters[0];
    const auto& filter2 = snapshot.filters[1];
    if (releaseTail && modulators.envelopes[0].stage == EnvelopeStage::release && control.envelopeA < releaseTailLevel
        && ! isSelfOscillatingFilter (filter1) && ! isSelfOscillatingFilter (filter2))
    {
        control.filterQuality[0] = control.filterQuality[1] = 0;
    }
    else
    {
        control.filterQuality[0] = std::min (baseFilterQuality[0], filterQualityCap[0]);
        control.filterQuality[1] = std::min (baseFilterQuality[1], filterQualityCap[1]);
    }

    // Chord-onset stages: stage 2 follows stage 1.
    control.holdOn = chordHoldSamples > 0;
    bool relaxOn = false;
    if (control.holdOn)
    {
        if (holdLowersFilter1 && control.filterQuality[0] >= 0)
            control.filterQuality[0] = -1;
        if (holdLowersFilter2 && control.filterQuality[1] >= 0)
            control.filterQuality[1] = -1;
        --chordHoldSamples;
    }
    else if (chordRelaxSamples > 0)
    {
        relaxOn = true;
        if (relaxLowersFilter1 && control.filterQuality[0] >= 0)
            control.filterQuality[0] = -1;
        if (relaxLowersFilter2 && control.filterQuality[1] >= 0)
            control.filterQuality[1] = -1;
        --chordRelaxSamples;
    }
    control.relieved = control.holdOn || relaxOn || noteStartRelief > 0;
    return control;
}

StereoSample SynthVoice::renderOscillator (int index, const OscillatorSettings& settings, float baseFrequency,
                                           int updateInterval, int quality, float pitchCents, int activeVoices) noexcept
{
    OscillatorSettings local = settings;
    const bool drifting = settings.drift > driftThreshold;

    if (drifting)
    {
        if (oscDriftCountdown[index] < 1)
        {
            const float fs = static_cast<float> (sampleRate);
            const float d = std::clamp (settings.drift, 0.0f, 1.0f);
            const float depth = (1.86f - 0.34f * d) * d;
            const float r = oscDriftRandom[index];
            // Each oscillator drifts at its own slow rate: |r| 0.02 + 0.052 Hz, plus 0.024 Hz per index.
            const float rateHz = std::abs (r) * 0.02f + static_cast<float> (index) * 0.024f + 0.052f;
            oscDriftPhase[index] = fractionOf (oscDriftPhase[index] + rateHz * static_cast<float> (updateInterval) / fs);
            const float p = oscDriftPhase[index];
            const float s1 = std::sin (twoPi * p);
            const float s2 = std::sin (twoPi * (0.37f * p + 0.19f * r));
            const float s3 = std::sin (twoPi * (0.11f * r + 1.73f * p));
            driftCents[index] = (29.0f * s1 + 14.0f * s2 + 5.8f * s3 + 15.0f * r) * depth;
            // Soft waves drift less in timbre than bright ones.
            const float waveWeight = (settings.waveIndex == 0 || settings.waveIndex == 1) ? 0.55f : 1.0f;
            const float m = (0.58f * s1 + 0.36f * s2 + 0.16f * s3 + 0.28f * r) * depth * waveWeight;
            driftPhase[index] = 0.012f * m;
            driftMorph[index] = 0.044f * m;
            driftTreble[index] = 0.15f * m;
            oscDriftCountdown[index] = updateInterval;
        }
        --oscDriftCountdown[index];
        local.phase = fractionOf (local.phase + driftPhase[index]);
        local.morph = std::clamp (local.morph + driftMorph[index], 0.0f, 1.0f);
        local.toneTreble = std::clamp (local.toneTreble + driftTreble[index], -1.0f, 1.0f);
    }

    if (oscPitchCountdown[index] < 1)
    {
        const float driftPart = drifting ? driftCents[index] : 0.0f;
        const float cents = static_cast<float> (settings.semi) * 100.0f + settings.cent + modulationOffsets.pitchCents
                          + modulationOffsets.oscPitchCents[static_cast<size_t> (index)] + pitchCents + driftPart;
        oscPitchRatio[index] = centsToRatio (cents);
        oscPitchCountdown[index] = updateInterval;
    }
    --oscPitchCountdown[index];

    StereoSample out {};
    oscillators[index].render (out, local, oscPitchRatio[index] * baseFrequency, activeVoices, quality);
    return out;
}

StereoSample SynthVoice::runFilter1 (StereoSample in, const FilterSettings& settings, float envelopeB,
                                     const ParameterSnapshot& snapshot) noexcept
{
    if (snapshot.mixOrder == 1)
        return filters[0].processSample (insert.process (in, snapshot), settings, envelopeB, 0.0f, note);
    return insert.process (filters[0].processSample (in, settings, envelopeB, 0.0f, note), snapshot);
}

StereoSample SynthVoice::finishSample (StereoSample filtered, float envelopeA, const OutputGains& gains) noexcept
{
    // amp = declick x envA x poly x gain
    const float amp = declickLevel * envelopeA * gains.polyphony * gains.gain;
    float left = finiteOrZero (voiceSaturate (amp * filtered.left) * gains.panLeft);
    float right = finiteOrZero (voiceSaturate (amp * filtered.right) * gains.panRight);

    // The replaced note's last sample is held and faded out linearly on top of the new note.
    if (stealFade > 0.0f)
    {
        left = finiteOrZero (voiceSaturate (stealFade * stolenOutput[0] + left));
        right = finiteOrZero (voiceSaturate (stealFade * stolenOutput[1] + right));
        // Summing the step in float leaves a residue of a few ulps when the fade is a whole number
        // of samples (216 at 48 kHz); snap it so the fade ends on its last sample.
        stealFade -= stealFadeStep;
        if (stealFade < 0.5f * stealFadeStep)
            stealFade = 0.0f;
    }

    lastOutput[0] = left;
    lastOutput[1] = right;
    return { left, right };
}

StereoSample SynthVoice::renderSample (const ParameterSnapshot& snapshot, const MidiControllerState& controllers) noexcept
{
    int baseQuality[2];
    baseFilterQualities (snapshot, sampleRate, baseQuality);
    const SampleControl control = advanceControl (snapshot, baseQuality, true);
    const int updateInterval = modulationUpdateInterval (snapshot.cpuQuality, control.relieved);
    const float pitchCents = pitchOffsetCents (snapshot, controllers);
    const int oscillatorQuality = control.holdOn ? 0 : snapshot.cpuQuality;

    Buses buses;
    for (int i = 0; i < oscillatorCount; ++i)
    {
        const auto& settings = snapshot.oscillators[static_cast<size_t> (i)];
        if (! isSounding (settings))
            continue;
        const StereoSample pair = renderOscillator (i, settings, control.baseFrequency, updateInterval,
                                                    oscillatorQuality, pitchCents, snapshot.activeVoices);
        const int bus = std::clamp (settings.filterDestination, 0, 2);
        StereoSample* target[3] = { &buses.filter1, &buses.filter2, &buses.direct };
        *target[bus] = *target[bus] + pair;
        buses.fed[bus] = true;
    }

    const auto& filter1 = snapshot.filters[0];
    const auto& filter2 = snapshot.filters[1];
    const bool run1 = buses.fed[0] || isSelfOscillatingFilter (filter1);
    const bool run2 = buses.fed[1] || isSelfOscillatingFilter (filter2);
    const bool skip2 = ! filter2.enabled || (control.holdOn && holdSkipsFilter2);
    const FilterSettings settings1 = withQualityCap (filter1, control.filterQuality[0]);
    const FilterSettings settings2 = withQualityCap (filter2, control.filterQuality[1]);

    auto runFilter2 = [&] (StereoSample x) {
        return skip2 ? x : filters[1].processSample (x, settings2, control.envelopeB, control.filter2CutoffModulation, note);
    };

    StereoSample mixed {};
    if (snapshot.filterRouting == 1)
    {
        if (run1)
            mixed = mixed + runFilter1 (buses.filter1, settings1, control.envelopeB, snapshot);
        if (run2)
            mixed = mixed + runFilter2 (buses.filter2);
    }
    else
    {
        StereoSample x {};
        if (run1)
            x = runFilter1 (buses.filter1, settings1, control.envelopeB, snapshot);
        if (buses.fed[1])
            x = x + buses.filter2;
        if (run1 || run2)
            mixed = runFilter2 (x);
    }
    if (buses.fed[2])
        mixed = mixed + buses.direct;

    if (declickLevel < 1.0f)
        declickLevel = std::min (1.0f, declickLevel + declickStep);

    // The voice ends on the first sample at which its amplifier envelope is idle.
    if (modulators.envelopes[0].stage == EnvelopeStage::idle)
    {
        reset();
        return {};
    }

    const StereoSample out = finishSample (mixed, control.envelopeA, outputGainsOf (snapshot));

    if (phase == VoicePhase::crossfading && stealFade <= 0.0f)
        phase = chordHoldSamples >= 1 ? VoicePhase::chordHold : VoicePhase::playing;
    if (noteStartRelief > 0)
        --noteStartRelief;
    return out;
}

StereoSample SynthVoice::tick (const ParameterSnapshot& snapshot, const MidiControllerState& controllers) noexcept
{
    if (! active)
        return {};

    // Under the half-rate hold every other sample repeats the last output and nothing else advances.
    if (chordHoldSamples > 0 && holdHalfRate)
    {
        const bool renderThisSample = halfRateToggle;
        halfRateToggle = ! halfRateToggle;
        if (! renderThisSample)
        {
            --chordHoldSamples;
            return { lastOutput[0], lastOutput[1] };
        }
    }

    if (! snapshot.modulationActive && ! snapshot.voiceModifiersActive)
    {
        modulationOffsets.clear();
        return renderSample (snapshot, controllers);
    }

    ParameterSnapshot modulated = snapshot;
    if (snapshot.modulationActive)
    {
        const ModulationSources sources = buildModulationSources (*this, snapshot, controllers);
        modulationOffsets = evaluateModulationMatrix (snapshot, sources);
        if (! modulationOffsets.isZero())
            modulated.applyModulationOffsets (modulationOffsets);
    }
    else
    {
        modulationOffsets.clear();
    }
    if (modulated.voiceModifiersActive)
        modulated.applyVoiceModifiers();
    return renderSample (modulated, controllers);
}

int SynthVoice::renderBlock (StereoSample* out, int numSamples, const ParameterSnapshot& snapshot,
                             const MidiControllerState& controllers) noexcept
{
    if (out == nullptr || numSamples < 1)
        return 0;

    const int count = std::min (numSamples, maxBlockSamples);
    std::fill (out, out + count, StereoSample {});
    if (! active)
        return count;

    // Anything that varies per sample, and the end of the note, go through the per-sample path.
    if (count != numSamples || snapshot.modulationActive || snapshot.voiceModifiersActive || holdHalfRate
        || modulators.envelopes[0].stage == EnvelopeStage::release)
    {
        for (int k = 0; k < count; ++k)
            out[k] = tick (snapshot, controllers);
        return count;
    }

    return renderBlockPath (out, count, snapshot, controllers);
}

int SynthVoice::renderBlockPath (StereoSample* out, int count, const ParameterSnapshot& snapshot,
                                 const MidiControllerState& controllers) noexcept
{
    modulationOffsets.clear();
    const float pitchCents = pitchOffsetCents (snapshot, controllers);

    int baseQuality[2];
    baseFilterQualities (snapshot, sampleRate, baseQuality);
    const OutputGains gains = outputGainsOf (snapshot);

    // Control pass: glide, modulators, qualities and ramps, one sample at a time.
    float baseFrequency[maxBlockSamples];
    float envelopeA[maxBlockSamples];
    float envelopeB[maxBlockSamples];
    float filter2Modulation[maxBlockSamples];
    float declick[maxBlockSamples];
    int quality1[maxBlockSamples];
    int quality2[maxBlockSamples];
    int updateInterval[maxBlockSamples];
    bool holdOn[maxBlockSamples];

    for (int k = 0; k < count; ++k)
    {
        const SampleControl control = advanceControl (snapshot, baseQuality, false);
        baseFrequency[k] = control.baseFrequency;
        envelopeA[k] = control.envelopeA;
        envelopeB[k] = control.envelopeB;
        filter2Modulation[k] = control.filter2CutoffModulation;
        quality1[k] = control.filterQuality[0];
        quality2[k] = control.filterQuality[1];
        holdOn[k] = control.holdOn;
        updateInterval[k] = modulationUpdateInterval (snapshot.cpuQuality, control.relieved);
        if (declickLevel < 1.0f)
            declickLevel = std::min (1.0f, declickLevel + declickStep);
        declick[k] = declickLevel;
        if (noteStartRelief > 0)
            --noteStartRelief;
    }

    // Oscillator pass: each sounding oscillator over the whole block into its bus.
    StereoSample buses[3][maxBlockSamples];
    bool fed[3] = {};
    for (int i = 0; i < oscillatorCount; ++i)
    {
        const auto& settings = snapshot.oscillators[static_cast<size_t> (i)];
        if (! isSounding (settings))
            continue;
        const int bus = std::clamp (settings.filterDestination, 0, 2);
        if (! fed[bus])
            std::fill (buses[bus], buses[bus] + count, StereoSample {});
        fed[bus] = true;
        StereoSample* target = buses[bus];
        for (int k = 0; k < count; ++k)
        {
            const int quality = holdOn[k] ? 0 : snapshot.cpuQuality;
            target[k] = target[k] + renderOscillator (i, settings, baseFrequency[k], updateInterval[k], quality,
                                                      pitchCents, snapshot.activeVoices);
        }
    }

    // Filter pass, in runs of equal settings.
    const auto& filter1 = snapshot.filters[0];
    const auto& filter2 = snapshot.filters[1];
    const bool run1 = fed[0] || isSelfOscillatingFilter (filter1);
    const bool run2 = fed[1] || isSelfOscillatingFilter (filter2);
    const bool serial = snapshot.filterRouting != 1;

    StereoSample filtered1[maxBlockSamples];
    if (run1)
    {
        const StereoSample* in = buses[0];
        StereoSample silence[1] {};
        for (int start = 0; start < count;)
        {
            int end = start + 1;
            while (end < count && quality1[end] == quality1[start])
                ++end;
            const FilterSettings settings = withQualityCap (filter1, quality1[start]);
            for (int k = start; k < end; ++k)
                filtered1[k] = runFilter1 (fed[0] ? in[k] : silence[0], settings, envelopeB[k], snapshot);
            start = end;
        }
    }

    // Filter 2's input: its own bus in parallel routing, filter 1's path plus its bus in serial.
    StereoSample filter2In[maxBlockSamples];
    const bool filter2Runs = serial ? (run1 || run2) : run2;
    if (filter2Runs)
    {
        for (int k = 0; k < count; ++k)
        {
            StereoSample x {};
            if (serial)
            {
                if (run1)
                    x = filtered1[k];
                if (fed[1])
                    x = x + buses[1][k];
            }
            else if (fed[1])
            {
                x = buses[1][k];
            }
            filter2In[k] = x;
        }

        for (int start = 0; start < count;)
        {
            const bool skip = ! filter2.enabled || (holdOn[start] && holdSkipsFilter2);
            int end = start + 1;
            while (end < count && quality2[end] == quality2[start]
                   && (! filter2.enabled || (holdOn[end] && holdSkipsFilter2)) == skip)
                ++end;
            if (! skip)
            {
                const FilterSettings settings = withQualityCap (filter2, quality2[start]);
                for (int k = start; k < end; ++k)
                    filter2In[k] = filters[1].processSample (filter2In[k], settings, envelopeB[k], filter2Modulation[k], note);
            }
            start = end;
        }
    }

    // Amplitude pass.
    for (int k = 0; k < count; ++k)
    {
        // Same summing order as the per-sample path, so both give identical samples.
        StereoSample mixed {};
        if (serial)
        {
            if (filter2Runs)
                mixed = filter2In[k];
        }
        else
        {
            if (run1)
                mixed = mixed + filtered1[k];
            if (run2)
                mixed = mixed + filter2In[k];
        }
        if (fed[2])
            mixed = mixed + buses[2][k];
        declickLevel = declick[k];
        out[k] = finishSample (mixed, envelopeA[k], gains);
    }

    if (phase == VoicePhase::crossfading && stealFade <= 0.0f)
        phase = chordHoldSamples >= 1 ? VoicePhase::chordHold : VoicePhase::playing;
    return count;
}
} // namespace rsq::dsp
