#include "dsp/voice/SynthVoice.h"

#include "dsp/voice/VoiceRenderHelpers.h"

#include <algorithm>

// A block whose settings move per sample (modulation routes, voice modifiers) in phases: a first
// pass does what tickPlanned does up to the filters for every sample and records what the later
// passes read; then filter 1 with the insert, filter 2 and the amplitude pass each run over the
// block. Every pass works on state of its own and keeps the per-sample path's order of operations
// within each sample, so each sample comes out bit for bit as tickPlanned gives it, while the
// engine can run the voices' filters side by side in between.
namespace rsq::dsp
{
using namespace voicerender;

namespace
{
using Path = BlockPathScratch::Path;

bool has (unsigned char paths, Path path) noexcept { return (paths & path) != 0; }

// Whether filter 2 takes a sample in this routing.
bool filter2Runs (unsigned char paths, bool serial) noexcept
{
    return serial ? has (paths, Path::run1) || has (paths, Path::run2) : has (paths, Path::run2);
}
} // namespace

void SynthVoice::beginModulatedBlock (int count, const ParameterSnapshot& snapshot,
                                      const MidiControllerState& controllers) noexcept
{
    BlockPathScratch& s = blockScratch;
    BlockPathScratch::Modulated& m = s.modulatedFrames;
    s.modulated = true;
    s.blockCount = count;
    s.endSample = -1;
    s.filter1Done = s.filter1Laned = s.filter2Done = false;
    s.holdAtStart = chordHoldSamples;
    s.heldOutput = { lastOutput[0], lastOutput[1] };
    prepareModulatedBlock (snapshot, controllers);
    // Neither the voice count nor the quality is moved per sample.
    m.polyphony = outputGainsOf (modulatedSnapshot).polyphony;

    bool settingsCurrent = false;
    int rendered = 0;
    int visited = 0;
    for (int position = 0; position < count; ++position)
    {
        visited = position + 1;
        if (repeatsHeldSample())
            continue;
        const int k = rendered++;
        s.positions[k] = position;

        const ParameterSnapshot& settings = plannedSettings (snapshot, controllers, settingsCurrent);
        SampleBuses buses;
        const SampleControl control = renderSampleSources (settings, modulatedSetup, buses);
        s.buses[0][k] = buses.filter1;
        s.buses[1][k] = buses.filter2;
        s.buses[2][k] = buses.direct;
        s.envelopeA[k] = control.envelopeA;
        s.envelopeB[k] = control.envelopeB;
        s.filter2Modulation[k] = control.filter2CutoffModulation;
        s.quality2[k] = control.filterQuality[1];

        const auto& filter1 = settings.filters[0];
        const auto& filter2 = settings.filters[1];
        unsigned char paths = 0;
        if (buses.fed[0])
            paths |= Path::fed1;
        if (buses.fed[1])
            paths |= Path::fed2;
        if (buses.fed[2])
            paths |= Path::fedDirect;
        if (buses.fed[0] || isSelfOscillatingFilter (filter1))
            paths |= Path::run1;
        if (buses.fed[1] || isSelfOscillatingFilter (filter2))
            paths |= Path::run2;
        if (! filter2.enabled || (control.holdOn && holdSkipsFilter2))
            paths |= Path::skip2;
        m.paths[k] = paths;
        m.filter1[k] = withQualityCap (filter1, control.filterQuality[0]);
        m.insert[k] = settings.insert;
        const OutputGains gains = outputGainsOf (settings);
        m.gains[k] = { gains.gain, gains.panLeft, gains.panRight };

        if (declickLevel < 1.0f)
            declickLevel = std::min (1.0f, declickLevel + declickStep);
        s.declick[k] = declickLevel;

        // The voice ends on the first sample at which its amplifier envelope is idle: that sample
        // still runs through the filters and comes out silent; the rest of the block stays silent.
        if (modulators.envelopes[0].stage == EnvelopeStage::idle)
        {
            s.endSample = k;
            break;
        }
        if (noteStartRelief > 0)
            --noteStartRelief;
    }
    s.count = rendered;
    s.visited = visited;
}

bool SynthVoice::modulatedFilter1Lane (FilterLaneVoice& job) noexcept
{
    BlockPathScratch& s = blockScratch;
    const BlockPathScratch::Modulated& m = s.modulatedFrames;
    const int count = s.count;
    if (count < 1)
        return false;
    for (int k = 0; k < count; ++k)
        if (! has (m.paths[k], Path::run1))
            return false;

    // The insert before the filter runs first, in place on the bus the filter reads.
    const ParameterSnapshot& snapshot = modulatedSnapshot;
    if (snapshot.mixOrder == 1)
        for (int k = 0; k < count; ++k)
            s.buses[0][k] = insert.process (s.buses[0][k], m.insert[k], snapshot.distortion);

    job = laneJob (0, s.buses[0], s.filtered1, m.filter1[0], m.filter1, nullptr);
    s.filter1Laned = true;
    return true;
}

void SynthVoice::runModulatedFilter1 (const ParameterSnapshot& snapshot) noexcept
{
    BlockPathScratch& s = blockScratch;
    const BlockPathScratch::Modulated& m = s.modulatedFrames;
    s.filter1Done = true;
    const bool insertFirst = snapshot.mixOrder == 1;
    if (s.filter1Laned)
    {
        if (! insertFirst)
            for (int k = 0; k < s.count; ++k)
                s.filtered1[k] = insert.process (s.filtered1[k], m.insert[k], snapshot.distortion);
        return;
    }
    for (int k = 0; k < s.count; ++k)
    {
        if (! has (m.paths[k], Path::run1))
            continue;
        const StereoSample in = s.buses[0][k];
        if (insertFirst)
            s.filtered1[k] = filters[0].processSample (insert.process (in, m.insert[k], snapshot.distortion), m.filter1[k],
                                                       s.envelopeB[k], 0.0f, note);
        else
            s.filtered1[k] = insert.process (filters[0].processSample (in, m.filter1[k], s.envelopeB[k], 0.0f, note),
                                             m.insert[k], snapshot.distortion);
    }
}

bool SynthVoice::modulatedFilter2Lane (const ParameterSnapshot& snapshot, FilterLaneVoice& job) noexcept
{
    BlockPathScratch& s = blockScratch;
    const BlockPathScratch::Modulated& m = s.modulatedFrames;
    const int count = s.count;
    const bool serial = snapshot.filterRouting != 1;
    if (count < 1)
        return false;
    for (int k = 0; k < count; ++k)
        if (! filter2Runs (m.paths[k], serial) || has (m.paths[k], Path::skip2) || s.quality2[k] != s.quality2[0])
            return false;

    // Filter 2's input, in place on its bus: filter 1's path plus the bus in serial routing.
    if (serial)
    {
        for (int k = 0; k < count; ++k)
        {
            StereoSample x {};
            if (has (m.paths[k], Path::run1))
                x = s.filtered1[k];
            if (has (m.paths[k], Path::fed2))
                x = x + s.buses[1][k];
            s.buses[1][k] = x;
        }
    }
    job = laneJob (1, s.buses[1], s.filtered2, withQualityCap (snapshot.filters[1], s.quality2[0]), nullptr,
                   s.filter2Modulation);
    s.filter2Done = true;
    return true;
}

void SynthVoice::runModulatedFilter2 (const ParameterSnapshot& snapshot) noexcept
{
    BlockPathScratch& s = blockScratch;
    const BlockPathScratch::Modulated& m = s.modulatedFrames;
    s.filter2Done = true;
    const bool serial = snapshot.filterRouting != 1;
    const auto& filter2 = snapshot.filters[1];
    for (int k = 0; k < s.count; ++k)
    {
        const unsigned char paths = m.paths[k];
        if (! filter2Runs (paths, serial))
            continue;
        StereoSample x {};
        if (! serial)
            x = s.buses[1][k];
        else
        {
            if (has (paths, Path::run1))
                x = s.filtered1[k];
            if (has (paths, Path::fed2))
                x = x + s.buses[1][k];
        }
        s.filtered2[k] = has (paths, Path::skip2) ? x
                                                  : filters[1].processSample (x, withQualityCap (filter2, s.quality2[k]),
                                                                              s.envelopeB[k], s.filter2Modulation[k], note);
    }
}

void SynthVoice::finishModulatedBlock (StereoSample* out) noexcept
{
    BlockPathScratch& s = blockScratch;
    const BlockPathScratch::Modulated& m = s.modulatedFrames;
    const bool serial = modulatedSnapshot.filterRouting != 1;
    const int finished = s.endSample >= 0 ? s.endSample : s.count;
    for (int k = 0; k < finished; ++k)
    {
        // Same summing order as the per-sample path, so both give identical samples.
        const unsigned char paths = m.paths[k];
        StereoSample mixed {};
        if (serial)
        {
            if (filter2Runs (paths, serial))
                mixed = s.filtered2[k];
        }
        else
        {
            if (has (paths, Path::run1))
                mixed = mixed + s.filtered1[k];
            if (has (paths, Path::run2))
                mixed = mixed + s.filtered2[k];
        }
        if (has (paths, Path::fedDirect))
            mixed = mixed + s.buses[2][k];

        declickLevel = s.declick[k];
        const BlockPathScratch::SampleGains& g = m.gains[k];
        out[k] = finishSample (mixed, s.envelopeA[k], { m.polyphony, g.gain, g.panLeft, g.panRight });
        // The hold counts down one per sample, rendered or repeated.
        if (phase == VoicePhase::crossfading && stealFade <= 0.0f)
            phase = s.holdAtStart - s.positions[k] - 1 >= 1 ? VoicePhase::chordHold : VoicePhase::playing;
    }
    if (s.endSample >= 0)
    {
        out[s.endSample] = {};
        reset();
    }
    placeRenderedSamples (out);
}
} // namespace rsq::dsp
