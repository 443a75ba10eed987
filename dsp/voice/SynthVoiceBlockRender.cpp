#include "dsp/voice/SynthVoice.h"

#include "dsp/filters/FilterModels.h"
#include "dsp/osc/PhaseLanes.h"
#include "dsp/voice/VoiceRenderHelpers.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace rsq::dsp
{
using namespace voicerender;

int SynthVoice::renderBlock (StereoSample* out, int numSamples, const ParameterSnapshot& snapshot,
                             const MidiControllerState& controllers) noexcept
{
    if (out == nullptr || numSamples < 1)
        return 0;

    const int count = std::min (numSamples, maxBlockSamples);
    std::fill (out, out + count, StereoSample {});
    if (! active)
        return count;

    // Anything that varies per sample goes through the per-sample path.
    if (snapshot.modulationActive || snapshot.voiceModifiersActive)
    {
        prepareModulatedBlock (snapshot, controllers);
        bool settingsCurrent = false;
        for (int k = 0; k < count; ++k)
            out[k] = tickPlanned (snapshot, controllers, settingsCurrent);
        return count;
    }
    if (count != numSamples)
    {
        for (int k = 0; k < count; ++k)
            out[k] = tick (snapshot, controllers);
        return count;
    }

    renderBlockPath (out, count, snapshot, controllers);
    return count;
}

namespace
{
// What an oscillator's render reads per sample in the block path, beyond the fixed settings.
struct OscillatorSampleInput
{
    SynthVoice::DriftedSettings local;
    float frequencyHz;
    int quality;
};

// Bit for bit, so that a run never joins samples that could render differently (a -0 morph).
bool rendersAlike (const OscillatorSampleInput& a, const OscillatorSampleInput& b) noexcept
{
    return std::bit_cast<std::uint32_t> (a.frequencyHz) == std::bit_cast<std::uint32_t> (b.frequencyHz)
           && a.quality == b.quality
           && std::bit_cast<std::uint32_t> (a.local.phase) == std::bit_cast<std::uint32_t> (b.local.phase)
           && std::bit_cast<std::uint32_t> (a.local.morph) == std::bit_cast<std::uint32_t> (b.local.morph)
           && std::bit_cast<std::uint32_t> (a.local.toneTreble) == std::bit_cast<std::uint32_t> (b.local.toneTreble);
}
} // namespace

// The drift and pitch ratio advance per sample as in the per-sample path; the samples between two
// changes of what the oscillator reads (drift, pitch, glide, hold quality) render as one run, so
// the oscillator works out its settings once per run instead of once per sample. Only the drifted
// phase, morph and treble can differ from the block's settings.
void SynthVoice::renderOscillatorBlock (int index, const OscillatorSettings& settings, StereoSample* target, int count,
                                        const float* baseFrequency, const int* updateInterval, const bool* holdOn,
                                        int cpuQuality, float pitchCents, int activeVoices) noexcept
{
    StereoScratch rendered;
    OscillatorSampleInput inputs[2];
    OscillatorSettings runSettings = settings;
    const bool drifting = settings.drift > driftThreshold;
    const auto prepare = [&] (int k, OscillatorSampleInput& in) {
        const float ratio = prepareOscillatorSample (index, settings, in.local, updateInterval[k], pitchCents);
        in.frequencyHz = ratio * baseFrequency[k];
        in.quality = holdOn[k] ? 0 : cpuQuality;
    };

    int current = 0;
    prepare (0, inputs[current]);
    for (int start = 0; start < count;)
    {
        int end = start + 1;
        while (end < count)
        {
            // Until a countdown runs out, with the same glide frequency and hold quality, the next
            // sample reads what this one read: only the countdowns move.
            if (oscPitchCountdown[index] >= 1 && (! drifting || oscDriftCountdown[index] >= 1)
                && std::bit_cast<std::uint32_t> (baseFrequency[end]) == std::bit_cast<std::uint32_t> (baseFrequency[end - 1])
                && holdOn[end] == holdOn[end - 1])
            {
                if (drifting)
                    --oscDriftCountdown[index];
                --oscPitchCountdown[index];
                ++end;
                continue;
            }
            prepare (end, inputs[1 - current]);
            if (! rendersAlike (inputs[current], inputs[1 - current]))
                break;
            ++end;
        }
        const OscillatorSampleInput& in = inputs[current];
        runSettings.phase = in.local.phase;
        runSettings.morph = in.local.morph;
        runSettings.toneTreble = in.local.toneTreble;
        oscillators[index].renderRun (rendered + start, end - start, runSettings, in.frequencyHz, activeVoices, in.quality);
        current = 1 - current; // the sample at end, if any, is already prepared
        start = end;
    }

    for (int k = 0; k < count; ++k)
        target[k] = target[k] + rendered[k];
}

int SynthVoice::renderBlockPath (StereoSample* out, int count, const ParameterSnapshot& snapshot,
                                 const MidiControllerState& controllers) noexcept
{
    beginBlockPath (count, snapshot, controllers);
    renderFilter1Pass (snapshot);
    return finishBlockPath (out, snapshot);
}

bool SynthVoice::beginPhasedBlock (int numSamples, const ParameterSnapshot& snapshot,
                                   const MidiControllerState& controllers) noexcept
{
    if (! active || numSamples < 1 || numSamples > maxBlockSamples)
        return false;
    if (snapshot.modulationActive || snapshot.voiceModifiersActive)
    {
        beginModulatedBlock (numSamples, snapshot, controllers);
        return true;
    }
    // The same choice renderBlock makes, less the half-rate hold: only a whole block with nothing
    // varying per sample and every sample rendered goes into the phases.
    if (holdHalfRate && chordHoldSamples > 0)
        return false;
    blockScratch.modulated = false;
    beginBlockPath (numSamples, snapshot, controllers);
    return true;
}

int SynthVoice::finishPhasedBlock (StereoSample* out, const ParameterSnapshot& snapshot) noexcept
{
    std::fill (out, out + blockScratch.blockCount, StereoSample {});
    if (blockScratch.modulated)
    {
        if (! blockScratch.filter1Done)
            runModulatedFilter1 (snapshot);
        if (! blockScratch.filter2Done)
            runModulatedFilter2 (snapshot);
        finishModulatedBlock (out);
        return blockScratch.blockCount;
    }
    if (! blockScratch.filter1Done)
        renderFilter1Pass (snapshot);
    return finishBlockPath (out, snapshot);
}

bool SynthVoice::filter1Lane (const ParameterSnapshot& snapshot, FilterLaneVoice& job) noexcept
{
    BlockPathScratch& s = blockScratch;
    if (s.modulated)
        return modulatedFilter1Lane (job);

    // The first filter's pass must be nothing but the filter on the first bus at one quality.
    const auto& filter1 = snapshot.filters[0];
    if (s.count < 1 || ! s.fed[0] || snapshot.insert.enabled || ! filter1.enabled || filter1.type == FilterModelCode::none)
        return false;
    for (int k = 1; k < s.count; ++k)
        if (s.quality1[k] != s.quality1[0])
            return false;
    job = laneJob (0, s.buses[0], s.filtered1, withQualityCap (filter1, s.quality1[0]), nullptr, nullptr);
    s.filter1Done = true;
    return true;
}

bool SynthVoice::filter2Lane (const ParameterSnapshot& snapshot, FilterLaneVoice& job) noexcept
{
    BlockPathScratch& s = blockScratch;
    // What comes before filter 2 (a filter 1 left out of the lanes, the insert) runs first.
    if (! s.filter1Done)
    {
        if (s.modulated)
            runModulatedFilter1 (snapshot);
        else
            renderFilter1Pass (snapshot);
    }
    if (s.modulated)
        return modulatedFilter2Lane (snapshot, job);

    // Filter 2 must take every sample, at one quality.
    const auto& filter2 = snapshot.filters[1];
    const bool run1 = s.fed[0] || isSelfOscillatingFilter (snapshot.filters[0]);
    const bool run2 = s.fed[1] || isSelfOscillatingFilter (filter2);
    const bool runs = snapshot.filterRouting != 1 ? (run1 || run2) : run2;
    if (s.count < 1 || ! runs || ! filter2.enabled)
        return false;
    for (int k = 0; k < s.count; ++k)
        if (s.quality2[k] != s.quality2[0] || (s.holdOn[k] && holdSkipsFilter2))
            return false;
    gatherFilter2Input (s.buses[1], snapshot);
    job = laneJob (1, s.buses[1], s.filtered2, withQualityCap (filter2, s.quality2[0]), nullptr, s.filter2Modulation);
    s.filter2Done = true;
    return true;
}

FilterLaneVoice SynthVoice::laneJob (int index, const StereoSample* input, StereoSample* output, const FilterSettings& settings,
                                     const FilterSettings* frameSettings, const float* cutoffModulation) noexcept
{
    const BlockPathScratch& s = blockScratch;
    return { &filters[index], input, output, s.envelopeB, settings, note, s.count,
             frameSettings, cutoffModulation };
}

// Filter 2's input: its own bus in parallel routing, filter 1's path plus its bus in serial. The
// target may be the bus itself.
void SynthVoice::gatherFilter2Input (StereoSample* to, const ParameterSnapshot& snapshot) const noexcept
{
    const BlockPathScratch& s = blockScratch;
    const bool run1 = s.fed[0] || isSelfOscillatingFilter (snapshot.filters[0]);
    const bool serial = snapshot.filterRouting != 1;
    for (int k = 0; k < s.count; ++k)
    {
        StereoSample x {};
        if (serial)
        {
            if (run1)
                x = s.filtered1[k];
            if (s.fed[1])
                x = x + s.buses[1][k];
        }
        else if (s.fed[1])
        {
            x = s.buses[1][k];
        }
        to[k] = x;
    }
}

void SynthVoice::beginBlockPath (int count, const ParameterSnapshot& snapshot, const MidiControllerState& controllers) noexcept
{
    BlockPathScratch& s = blockScratch;
    s.blockCount = count;
    s.endSample = -1;
    s.filter1Done = s.filter2Done = false;
    modulationOffsets.clear();
    const float pitchCents = pitchOffsetCents (snapshot, controllers);

    int baseQuality[2];
    baseFilterQualities (snapshot, sampleRate, baseQuality);

    // Control pass: glide, modulators, qualities and ramps, one sample at a time.
    float baseFrequency[maxBlockSamples];
    int updateInterval[maxBlockSamples];
    // Under the half-rate hold every other sample repeats the last output and nothing else
    // advances: the rendered samples make a block of their own, placed at their positions at the end.
    s.holdAtStart = chordHoldSamples;
    s.heldOutput = { lastOutput[0], lastOutput[1] };
    int rendered = 0;
    int visited = 0;

    // In a steady note (no glide, envelopes sustaining, no chord-onset stage, note-start relief or
    // declick ramp) every control value but the LFO's holds from the block's first sample on, so
    // only the LFOs tick after it.
    const bool steady = glideSamplesLeft < 1 && envelopesHold (modulators) && chordHoldSamples <= 0
                        && chordRelaxSamples <= 0 && noteStartRelief <= 0 && ! (declickLevel < 1.0f);
    for (int position = 0; position < count; ++position)
    {
        visited = position + 1;
        if (holdHalfRate && chordHoldSamples > 0 && repeatsHeldSample())
            continue;
        const int k = rendered++;
        s.positions[k] = position;
        if (steady && k > 0)
        {
            tickLfos (modulators, snapshot);
            baseFrequency[k] = baseFrequency[0];
            s.envelopeA[k] = s.envelopeA[0];
            s.envelopeB[k] = s.envelopeB[0];
            s.filter2Modulation[k] = modulators.lfoValues[0] * filter2LfoDepth;
            s.quality1[k] = s.quality1[0];
            s.quality2[k] = s.quality2[0];
            s.holdOn[k] = false;
            updateInterval[k] = updateInterval[0];
            s.declick[k] = declickLevel;
            continue;
        }
        const SampleControl control = advanceControl (snapshot, baseQuality, true);
        baseFrequency[k] = control.baseFrequency;
        s.envelopeA[k] = control.envelopeA;
        s.envelopeB[k] = control.envelopeB;
        s.filter2Modulation[k] = control.filter2CutoffModulation;
        s.quality1[k] = control.filterQuality[0];
        s.quality2[k] = control.filterQuality[1];
        s.holdOn[k] = control.holdOn;
        updateInterval[k] = modulationUpdateInterval (snapshot.cpuQuality, control.relieved);
        if (declickLevel < 1.0f)
            declickLevel = std::min (1.0f, declickLevel + declickStep);
        s.declick[k] = declickLevel;
        if (noteStartRelief > 0)
            --noteStartRelief;

        // The voice ends on the first sample at which its amplifier envelope is idle: that sample
        // still runs through the oscillators and filters, as in the per-sample path, and comes out
        // silent; the rest of the block stays silent.
        if (modulators.envelopes[0].stage == EnvelopeStage::idle)
        {
            s.endSample = k;
            break;
        }
    }
    s.count = rendered;
    s.visited = visited;
    count = rendered;

    // Oscillator pass: each sounding oscillator over the whole block into its bus.
    for (bool& fed : s.fed)
        fed = false;
    for (int i = 0; i < oscillatorCount && count > 0; ++i)
    {
        const auto& settings = snapshot.oscillators[static_cast<size_t> (i)];
        if (! isSounding (settings))
            continue;
        const int bus = std::clamp (settings.filterDestination, 0, 2);
        if (! s.fed[bus])
            std::fill (s.buses[bus].samples, s.buses[bus].samples + count, StereoSample {});
        s.fed[bus] = true;
        renderOscillatorBlock (i, settings, s.buses[bus], count, baseFrequency, updateInterval, s.holdOn,
                               snapshot.cpuQuality, pitchCents, snapshot.activeVoices);
    }
}

void SynthVoice::renderFilter1Pass (const ParameterSnapshot& snapshot) noexcept
{
    BlockPathScratch& s = blockScratch;
    s.filter1Done = true;
    const int count = s.count;
    const auto& filter1 = snapshot.filters[0];
    if (count == 0 || ! (s.fed[0] || isSelfOscillatingFilter (filter1)))
        return;

    // A disabled filter 1 and a disabled insert both hand their input back untouched, so the path
    // is then a copy.
    StereoScratch& filtered1 = s.filtered1;
    const bool filter1PassesThrough = (! filter1.enabled || filter1.type == FilterModelCode::none) && ! snapshot.insert.enabled;
    if (filter1PassesThrough)
    {
        for (int k = 0; k < count; ++k)
            filtered1[k] = s.fed[0] ? s.buses[0][k] : StereoSample {};
        return;
    }

    // In runs of equal settings.
    const StereoSample* in = s.buses[0];
    StereoSample silence[1] {};
    for (int start = 0; start < count;)
    {
        int end = start + 1;
        while (end < count && s.quality1[end] == s.quality1[start])
            ++end;
        const FilterSettings settings = withQualityCap (filter1, s.quality1[start]);
        for (int k = start; k < end; ++k)
            filtered1[k] = runFilter1 (s.fed[0] ? in[k] : silence[0], settings, s.envelopeB[k], snapshot);
        start = end;
    }
}

int SynthVoice::finishBlockPath (StereoSample* out, const ParameterSnapshot& snapshot) noexcept
{
    BlockPathScratch& s = blockScratch;
    const int count = s.count;
    const int visited = s.visited;
    const StereoSample heldOutput = s.heldOutput;
    const int holdAtStart = s.holdAtStart;
    const int* positions = s.positions;
    if (count == 0)
    {
        std::fill (out, out + visited, heldOutput);
        return s.blockCount;
    }
    const OutputGains gains = outputGainsOf (snapshot);
    const StereoScratch* buses = s.buses;
    const bool* fed = s.fed;
    const float* envelopeA = s.envelopeA;
    const float* declick = s.declick;
    const StereoScratch& filtered1 = s.filtered1;

    const auto& filter1 = snapshot.filters[0];
    const auto& filter2 = snapshot.filters[1];
    const bool run1 = fed[0] || isSelfOscillatingFilter (filter1);
    const bool run2 = fed[1] || isSelfOscillatingFilter (filter2);
    const bool serial = snapshot.filterRouting != 1;

    // Filter 2's input, then its output, unless the lanes ran it.
    StereoScratch& filter2In = s.filtered2;
    const bool filter2Runs = serial ? (run1 || run2) : run2;
    if (filter2Runs && ! s.filter2Done)
    {
        gatherFilter2Input (filter2In, snapshot);
        for (int start = 0; start < count;)
        {
            const bool skip = ! filter2.enabled || (s.holdOn[start] && holdSkipsFilter2);
            int end = start + 1;
            while (end < count && s.quality2[end] == s.quality2[start]
                   && (! filter2.enabled || (s.holdOn[end] && holdSkipsFilter2)) == skip)
                ++end;
            if (! skip)
            {
                const FilterSettings settings = withQualityCap (filter2, s.quality2[start]);
                for (int k = start; k < end; ++k)
                    filter2In[k] = filters[1].processSample (filter2In[k], settings, s.envelopeB[k], s.filter2Modulation[k], note);
            }
            start = end;
        }
    }

    // Amplitude pass: a crossfade goes sample by sample; once it is over (as a rule, from the
    // start) the samples are only mixed here and finished below.
    int finished = 0;
    int fadeEnd = -1; // the sample on which the crossfade ran out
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
        if (stealFade > 0.0f)
        {
            declickLevel = declick[k];
            out[k] = finishSample (mixed, envelopeA[k], gains);
            finished = k + 1;
            if (! (stealFade > 0.0f))
                fadeEnd = k;
        }
        else
        {
            out[k] = mixed;
        }
    }

    // Without a crossfade the amplifier is a pure function of each sample: two samples (four
    // channel values) at a time, the same operations as finishSample.
    if (finished < count)
    {
        using namespace lanes;
        static_assert (sizeof (StereoSample) == 2 * sizeof (float));
        float* samples = &out[0].left;
        const F4 pans = _mm_setr_ps (gains.panLeft, gains.panRight, gains.panLeft, gains.panRight);
        int k = finished;
        for (; k + 2 <= count; k += 2)
        {
            // amp = declick x envA x poly x gain
            const float amp0 = declick[k] * envelopeA[k] * gains.polyphony * gains.gain;
            const float amp1 = declick[k + 1] * envelopeA[k + 1] * gains.polyphony * gains.gain;
            const F4 x = mul (_mm_setr_ps (amp0, amp0, amp1, amp1), _mm_loadu_ps (samples + 2 * k));
            // voiceSaturate: c (27 + c^2) / (27 + 9 c^2), c = x clamped to +-3.2
            const F4 c = clamp (x, set1 (-3.2f), set1 (3.2f));
            const F4 c2 = mul (c, c);
            const F4 y = mul (div (mul (c, add (set1 (27.0f), c2)), add (set1 (27.0f), mul (set1 (9.0f), c2))), pans);
            // finiteOrZero: x - x is 0 exactly for a finite x, NaN otherwise.
            _mm_storeu_ps (samples + 2 * k, _mm_and_ps (_mm_cmpeq_ps (sub (y, y), _mm_setzero_ps()), y));
        }
        for (; k < count; ++k)
        {
            declickLevel = declick[k];
            out[k] = finishSample (out[k], envelopeA[k], gains);
        }
        declickLevel = declick[count - 1];
        lastOutput[0] = out[count - 1].left;
        lastOutput[1] = out[count - 1].right;
    }

    // The phase follows the end of the crossfade on its own sample, with the hold left then (the
    // hold counts down one per sample, rendered or repeated).
    if (phase == VoicePhase::crossfading && stealFade <= 0.0f)
    {
        const int holdLeft = std::max (0, holdAtStart - positions[std::max (fadeEnd, 0)] - 1);
        phase = holdLeft >= 1 ? VoicePhase::chordHold : VoicePhase::playing;
    }
    if (s.endSample >= 0)
    {
        out[s.endSample] = {};
        reset();
    }

    placeRenderedSamples (out);
    return s.blockCount;
}

void SynthVoice::placeRenderedSamples (StereoSample* out) const noexcept
{
    const BlockPathScratch& s = blockScratch;
    const int rendered = s.count;
    const int* positions = s.positions;
    if (rendered >= s.visited)
        return;
    // positions[k] >= k: moving the last first never overwrites a sample still to move.
    for (int k = rendered - 1; k >= 0; --k)
        out[positions[k]] = out[k];
    StereoSample previous = s.heldOutput;
    for (int position = 0, k = 0; position < s.visited; ++position)
    {
        if (k < rendered && positions[k] == position)
        {
            previous = out[position];
            ++k;
        }
        else
        {
            out[position] = previous;
        }
    }
}
} // namespace rsq::dsp
