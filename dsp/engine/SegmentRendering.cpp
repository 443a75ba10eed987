/*
 * Renders one stretch of the output buffer between MIDI events. renderSegment picks the stereo
 * pointers and builds the effect snapshot and polyphony gains from the voices active at its start.
 * It then hands the work to one of two paths. The block path renders voices in phases so that
 * filter lanes can process several voices side by side. The per-sample path ticks voices one
 * sample at a time and can refresh the effect snapshot from the voices' averaged modulation. Both
 * paths end every sample in finishSample: effects rack unless bypassed, output stage, DC blocker
 * with gain, then soft clip.
 */
#include "dsp/engine/SynthEngine.h"

#include "dsp/filters/FilterLanes.h"

#include <algorithm>

namespace rsq::dsp
{
namespace
{
// Voices render whole segments up to this length on the block path.
constexpr int maxBlockFrames = 512;

// Samples between recomputes of the voice-averaged effect modulation, by quality (Eco, Normal, Rich).
constexpr int fxModulationInterval[3] { 16, 8, 4 };

// Relies on the quality values running Eco, Normal, Rich, the order the cpuQuality-indexed tables
// assume.
bool isEcoOrNormal (const ParameterSnapshot& s) noexcept
{
    return s.cpuQuality <= static_cast<int> (CpuQuality::normal);
}
} // namespace

// Left and right keep separate follower and one-pole states.
StereoSample SynthEngine::outputStageStereo (StereoSample x) noexcept
{
    auto& st = outputState;
    return { outputStage (x.left, st.level[0], st.low[0], st.high[0], lowSmoothing, highSmoothing),
             outputStage (x.right, st.level[1], st.low[1], st.high[1], lowSmoothing, highSmoothing) };
}

void SynthEngine::finishSample (StereoSample x, const ParameterSnapshot& fxSnapshot, float outputGain,
                                float clipThreshold, float* left, float* right, int index) noexcept
{
    // The note-on hold counts down once per output sample on both paths.
    if (qualityHoldSamples > 0)
        --qualityHoldSamples;

    if (! fxBypass)
        x = processFxRack (fxSlots, x, fxSnapshot);

    x = outputStageStereo (x);
    // The gain is applied after the DC blocker, so the blocker's state does not depend on the
    // master gain.
    x.left = dcBlock (x.left, outputState.dcBlockers[0]) * outputGain;
    x.right = dcBlock (x.right, outputState.dcBlockers[1]) * outputGain;

    // A mono buffer takes the left signal; the right states still advance.
    if (left != nullptr)
        left[index] = softClip (x.left, clipThreshold);
    if (right != nullptr)
        right[index] = softClip (x.right, clipThreshold);
}

void SynthEngine::renderSegment (juce::AudioBuffer<float>& buffer, int startSample, int numSamples,
                                 const ParameterSnapshot& snapshot) noexcept
{
    if (numSamples < 1)
        return;

    // Channels beyond the second are cleared for the segment's range.
    const int channels = buffer.getNumChannels();
    float* left = channels >= 1 ? buffer.getWritePointer (0) : nullptr;
    float* right = channels >= 2 ? buffer.getWritePointer (1) : nullptr;
    for (int ch = 2; ch < channels; ++ch)
        buffer.clear (ch, startSample, numSamples);

    const float clipThreshold = softClipThreshold (snapshot.threshold);
    const float masterGain = snapshot.masterGain;

    // A separate copy, so the modifiers never reach the voices' snapshot.
    ParameterSnapshot fxSnapshot = snapshot;
    if (snapshot.fxModifiersActive)
        fxSnapshot.applyFxModifiers();

    // The list is fixed for the segment; voices that end during it are skipped by the checks on
    // active.
    int activeList[voiceCount];
    int activeCount = 0;
    for (int i = 0; i < voiceCount; ++i)
        if (voices[(size_t) i].active)
            activeList[activeCount++] = i;

    ParameterSnapshot voiceSnapshot = snapshot;
    voiceSnapshot.activeVoices = std::max (activeCount, 1);
    // The gains come from the count at segment start and stay constant across the segment.
    const auto gains = polyphonyGain (voiceSnapshot, activeCount);

    // Segments longer than 512 frames always take the per-sample path, even without per-sample
    // modulation, because the block buffers hold only 512 frames.
    if (snapshot.perSampleModulation || numSamples > maxBlockFrames)
        renderPerSamplePath (left, right, startSample, numSamples, snapshot, voiceSnapshot, fxSnapshot, gains,
                             masterGain, clipThreshold, activeList, activeCount);
    else
        renderBlockPath (left, right, startSample, numSamples, voiceSnapshot, fxSnapshot, gains, masterGain,
                         clipThreshold, activeList, activeCount);
}

void SynthEngine::renderBlockPath (float* left, float* right, int startSample, int numSamples,
                                   const ParameterSnapshot& voiceSnapshot, const ParameterSnapshot& fxSnapshot,
                                   PolyphonyGains gains, float masterGain, float clipThreshold,
                                   const int* activeList, int activeCount) noexcept
{
    // Stack buffers sized for maxBlockFrames; renderSegment sends this path at most 512 samples.
    StereoSample sum[maxBlockFrames];
    StereoSample voiceOut[maxBlockFrames];
    // Only the frames in use are zeroed.
    std::fill (sum, sum + numSamples, StereoSample {});

    // In phases: every voice's control and oscillator passes, then the first filters of the voices
    // whose filter may run in the lanes, side by side, then each voice's passes up to filter 2 and
    // the second filters side by side in turn, then each voice's remaining passes in voice order,
    // so the sum is the one the voices rendered one after another give.
    bool phased[voiceCount] {};
    FilterLaneVoice laneVoices[voiceCount];
    int laneCount = 0;
    for (int a = 0; a < activeCount; ++a)
    {
        auto& voice = voices[(size_t) activeList[a]];
        // phased is indexed by position in activeList, not by voice index. filter1Lane fills the
        // next lane slot only when it returns true, so laneCount always equals the number of
        // filled slots.
        phased[a] = voice.beginPhasedBlock (numSamples, voiceSnapshot, controllers);
        if (phased[a] && voice.filter1Lane (voiceSnapshot, laneVoices[laneCount]))
            ++laneCount;
    }
    processFilterLanes (laneVoices, laneCount);

    // The lane array is reused for the second filters.
    laneCount = 0;
    for (int a = 0; a < activeCount; ++a)
    {
        auto& voice = voices[(size_t) activeList[a]];
        if (phased[a] && voice.filter2Lane (voiceSnapshot, laneVoices[laneCount]))
            ++laneCount;
    }
    processFilterLanes (laneVoices, laneCount);

    for (int a = 0; a < activeCount; ++a)
    {
        auto& voice = voices[(size_t) activeList[a]];
        // A voice that began a phased block always finishes it. A voice that did not begin one
        // renders whole only while it is still active.
        if (! phased[a] && ! voice.active)
            continue;
        // frames may be fewer than numSamples; the frames past it keep the other voices' sum.
        const int frames = phased[a] ? voice.finishPhasedBlock (voiceOut, voiceSnapshot)
                                     : voice.renderBlock (voiceOut, numSamples, voiceSnapshot, controllers);
        for (int k = 0; k < frames; ++k)
        {
            sum[k].left += voiceOut[k].left;
            sum[k].right += voiceOut[k].right;
        }
    }

    // g1 scales the voice sum before the rack; g2 is combined with the master gain after the DC
    // blocker.
    const float outputGain = masterGain * gains.g2;
    for (int i = 0; i < numSamples; ++i)
        finishSample ({ gains.g1 * sum[i].left, gains.g1 * sum[i].right }, fxSnapshot, outputGain, clipThreshold,
                      left, right, startSample + i);
}

void SynthEngine::renderPerSamplePath (float* left, float* right, int startSample, int numSamples,
                                       const ParameterSnapshot& snapshot, const ParameterSnapshot& voiceSnapshot,
                                       const ParameterSnapshot& fxSnapshotAtStart, PolyphonyGains gains,
                                       float masterGain, float clipThreshold, const int* activeList,
                                       int activeCount) noexcept
{
    using Offsets = decltype (SynthVoice::modulationOffsets);

    ParameterSnapshot fxSnapshot = fxSnapshotAtStart;
    const float outputGain = masterGain * gains.g2;
    // The interval is 16, 8 or 4 samples. Because countdown starts at 0, the first sample
    // recomputes unless the hold blocks it.
    const int interval = fxModulationInterval[std::clamp (snapshot.cpuQuality, 0, 2)];
    int countdown = 0;
    Offsets offsetSum {};

    for (int i = 0; i < numSamples; ++i)
    {
        // The voices' effect modulation is averaged and re-applied every few samples, and held
        // still while a fresh note-on settles in Eco and Normal.
        const bool recompute = snapshot.perSampleModulation && countdown <= 0
                               && ! (qualityHoldSamples >= 1 && isEcoOrNormal (snapshot));
        int counted = 0;
        if (recompute)
            offsetSum.clear();
        StereoSample sum {};

        for (int a = 0; a < activeCount; ++a)
        {
            auto& voice = voices[(size_t) activeList[a]];
            if (! voice.active)
                continue;
            const StereoSample out = voice.tick (voiceSnapshot, controllers);
            sum.left += out.left;
            sum.right += out.right;
            if (recompute)
            {
                offsetSum.accumulate (voice.modulationOffsets);
                ++counted;
            }
        }

        if (recompute)
        {
            // Each recompute starts from the segment's starting effect snapshot. With no counted
            // voice or no effect offsets, that snapshot is used unchanged.
            fxSnapshot = fxSnapshotAtStart;
            if (counted >= 1 && offsetSum.hasFxOffsets())
            {
                // Divides the sum by the count to get the mean: two voices with offsets 0.2 and
                // 0.4 give 0.3.
                offsetSum.scale (1.0f / static_cast<float> (counted));
                // The averaged offsets go onto the unmodified snapshot and the modifiers run
                // afterwards, so they act on the modulated values.
                fxSnapshot = snapshot;
                fxSnapshot.applyModulationOffsets (offsetSum);
                if (snapshot.fxModifiersActive)
                    fxSnapshot.applyFxModifiers();
            }
            // With an interval of 4, the countdown runs 3, 2, 1, 0, and the fourth sample after a
            // recompute recomputes again.
            countdown = interval - 1;
        }
        else if (snapshot.perSampleModulation)
        {
            // While the hold blocks a recompute, the countdown keeps falling below 0, so the
            // refresh comes on the first sample after the hold.
            --countdown;
        }

        finishSample ({ gains.g1 * sum.left, gains.g1 * sum.right }, fxSnapshot, outputGain, clipThreshold, left,
                      right, startSample + i);
    }
}
} // namespace rsq::dsp
