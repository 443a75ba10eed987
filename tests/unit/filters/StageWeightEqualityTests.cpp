/*
 * Holds the dispatcher's kept work to the plain stage functions, bit for bit, at three levels.
 * First, each weighted stage is compared with its plain form on random and special inputs. Second,
 * the tuning stored in a ModelSampleContext is compared with kernelTuning across a cutoff sweep.
 * Third, processModelStereo on one VoiceFilter is compared sample by sample against
 * referenceChannel run on a copy of it, and afterwards their state blocks are compared byte for
 * byte. A fixed-seed Noise generator makes every run feed the same inputs.
 */
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/FilterStageWeights.h"
#include "dsp/filters/KernelMixes.h"
#include "dsp/filters/ModelDispatch.h"
#include "dsp/filters/SelfOscillation.h"
#include "dsp/filters/VoiceFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

// The dispatcher works out what the voicing settings alone decide (stage weights, output gain, the
// tuning before its cutoff, the exciter's shape) once per settings change. These tests hold it to the
// stages as written, evaluated afresh on every sample, bit for bit.
namespace rsq::dsp
{
namespace
{
// Compares raw bits rather than using ==. A NaN therefore matches an identically encoded NaN,
// while 0 and −0 count as different results.
bool sameBits (float a, float b) { return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b); }

// xorshift32, spread over ±range.
struct Noise
{
    // The seed must not be zero: with xorshift, a zero state stays zero forever.
    uint32_t state = 0x2545f491u;
    float next (float range)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Takes the top 24 bits, scales them to [0, 2) and subtracts 1. For example, state >> 8 =
        // 8388608 gives 1.0 − 1 = 0, which is then multiplied by range.
        return range * (static_cast<float> (state >> 8) * (2.0f / 16777216.0f) - 1.0f);
    }
};

struct VoicingCase
{
    float resonance, drive, treble;
};
// Low and high resonance and drive, an untouched post stage (resonance and drive near 0), negative treble.
constexpr VoicingCase voicingCases[] { { 0.2f, 0.1f, 0.25f }, { 0.95f, 0.85f, -0.4f }, { 0.0f, 0.0f, 0.0f },
                                       { 0.6f, 1.0f, 0.9f },  { 1.0f, 0.4f, 0.1f } };
constexpr double rates[] { 44100.0, 48000.0, 96000.0 };

TEST (StageWeights, WeightedStagesMatchTheStagesAsWritten)
{
    constexpr float specials[] { 0.0f, -0.0f, 3.5f, -40.0f, std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity() };
    // Every voicing case runs at every rate for every model code up to count.
    for (int model = 0; model < FilterModelCode::count; ++model)
        for (const auto& k : voicingCases)
            for (double fs : rates)
            {
                FilterSettings s;
                s.type = model;
                s.resonance = k.resonance;
                s.drive = k.drive;
                s.treble = k.treble;
                const auto c = makeFilterVoicingContext (s, fs);
                const auto w = filterStageWeights (c);
                Noise noise;
                // Each path advances its own copy of the one-pole, so a drift in either shows up
                // in the state comparison below, not only in the output.
                float state = 0.0f, weightedState = 0.0f; // the lowpass colour's one-pole
                for (int i = 0; i < 200; ++i)
                {
                    // Every third sample uses ±3 so the stages' clipping regions are reached. The
                    // rest stay within ±0.8.
                    const float range = i % 3 == 0 ? 3.0f : 0.8f;
                    float v[5];
                    for (float& e : v)
                        e = noise.next (range);
                    // During the first six samples one special value replaces v[i % 5]. The
                    // specials therefore land in arguments a, b, x, y and z in turn, and the
                    // infinity goes back to a.
                    if (i < static_cast<int> (std::size (specials)))
                        v[i % 5] = specials[i];
                    // The exponent runs over 0 to 10, so the cutoff spans 20 Hz to 20480 Hz.
                    const float cutoff = 20.0f * std::exp2 (10.0f * (0.5f + 0.5f * noise.next (1.0f)));
                    const auto [a, b, x, y, z] = v;
                    SCOPED_TRACE (testing::Message() << "model " << model << " resonance " << k.resonance << " drive "
                                                     << k.drive << " rate " << fs << " sample " << i);
                    ASSERT_TRUE (sameBits (weightedFamilyBlend (a, b, x, y, z, w, c, cutoff),
                                           filterFamilyBlend (a, b, x, y, z, c, cutoff)));
                    ASSERT_TRUE (sameBits (weightedKernelColour (a, b, cutoff, w, c), filterKernelColour (a, b, cutoff, c)));
                    ASSERT_TRUE (sameBits (weightedFamilyPostStage (a, b, x, y, z, w, c), filterFamilyPostStage (a, b, x, y, z, c)));
                    ASSERT_TRUE (sameBits (weightedFinalStage (a, w, c), filterFinalStage (a, c)));
                    // z is noise, or a special value in the early samples, so this resonance can
                    // fall below 0, rise well past 1, or be non-finite.
                    const float resonance = 0.6f + z;
                    ASSERT_TRUE (sameBits (weightedLowpassColour (a, cutoff, resonance, w, weightedState),
                                           filterLowpassColour (a, cutoff, resonance, c, state)));
                    ASSERT_TRUE (sameBits (weightedState, state));
                }
            }
}

bool sameTuning (const KernelTuning& a, const KernelTuning& b)
{
    // All five tuning fields must match by bits, not just the cutoff.
    return sameBits (a.seed, b.seed) && sameBits (a.resonance, b.resonance) && sameBits (a.cutoffHz, b.cutoffHz)
           && sameBits (a.dryBlend, b.dryBlend) && sameBits (a.level, b.level);
}

// The context's tuning, from shapes kept while the settings hold, against kernelTuning worked out
// afresh: every model and rate, a cutoff sweep past both ends of the range and a NaN.
TEST (ModelDispatch, ContextTuningMatchesKernelTuning)
{
    for (int model = 0; model < FilterModelCode::count; ++model)
        for (const auto& k : voicingCases)
            for (double fs : rates)
            {
                SCOPED_TRACE (testing::Message() << "model " << model << " resonance " << k.resonance << " drive " << k.drive
                                                 << " rate " << fs);
                FilterSettings s;
                s.type = model;
                s.resonance = k.resonance;
                s.drive = k.drive;
                ModelSampleContext cache;
                // The same cache is reused across the whole sweep. Between calls only the cutoff
                // changes, so the settings-dependent part it keeps must stay valid.
                for (int i = 0; i <= 64; ++i)
                {
                    const float cutoff = i == 64 ? std::numeric_limits<float>::quiet_NaN()
                                                 : 4.0f * std::exp2 (0.2f * static_cast<float> (i)); // 4 Hz .. 27 kHz
                    const auto& context = modelSampleContext (cache, s, cutoff, fs);
                    const auto v = makeFilterVoicingContext (s, fs);
                    const auto left = kernelTuning (v, cutoff, -1.0f, fs);
                    ASSERT_TRUE (sameTuning (context.tuning[0], left)) << "cutoff " << cutoff;
                    // When the left seed is 0, the right channel is expected to reuse the left
                    // tuning unchanged. Otherwise it is worked out afresh with side +1.
                    ASSERT_TRUE (sameTuning (context.tuning[1], left.seed == 0.0f ? left : kernelTuning (v, cutoff, 1.0f, fs)))
                        << "cutoff " << cutoff;
                }
            }
}

// One channel's sample of a full model through the stages as written, everything worked out afresh:
// what the dispatcher computed on every sample before the settings' part was kept.
float referenceChannel (VoiceFilter& f, int channel, float input, const FilterSettings& s, float cutoffHz, int32_t kernel)
{
    const double fs = f.sampleRate;
    const auto ch = static_cast<std::size_t> (channel);
    const auto v = makeFilterVoicingContext (s, fs);
    const auto left = kernelTuning (v, cutoffHz, -1.0f, fs);
    // Channel 0 always uses side −1. Channel 1 needs its own tuning only when there is a seed.
    const auto t = channel == 0 || left.seed == 0.0f ? left : kernelTuning (v, cutoffHz, 1.0f, fs);
    // This advances the channel's exciter phase and level inside f, so each reference call moves
    // its own state the same way the dispatcher does.
    const float exciter = selfOscillationExciter (f.exciterPhase[ch], f.exciterLevel[ch], kernel, v.model, t.cutoffHz,
                                                  t.resonance, v.drive, filterChannelSign (channel), fs);
    const bool ms20 = isMs20Kernel (kernel);
    // How much of the exciter is added to the input depends on the kernel: 0.18 for the MS-20
    // kernels, 0.36 for kernels 5 and 9, and 0.62 for all others.
    const float ke = ms20 ? 0.18f : (kernel == 5 || kernel == 9) ? 0.36f : 0.62f;
    const float x = std::clamp (filterInputStage (input + ke * exciter, v.inputStage), -2.2f, 2.2f);
    const KernelInput in { v.model, kernel, v.order, s.quality, fs, input, x, t.resonance, v.drive, t.cutoffHz, t.dryBlend, exciter };
    const KernelMix m = runKernelMix (f, channel, in);
    const FilterBands& o = m.outs;

    // The kernels split into four groups. Kernel 22 is the ladder. Kernels 10 to 18 are plain. The
    // MS-20 kernels form a third group, and every other kernel is full. Each group takes a
    // different subset of the stages below.
    const bool ladder = kernel == 22;
    const bool plain = kernel >= 10 && kernel <= 18;
    const bool full = ! ladder && ! ms20 && ! plain;
    float a = filterFamilyBlend (m.y, m.reference, o.lowpass, o.bandpass, o.highpass, v, t.cutoffHz);
    // The ladder blends the dry input back in as the cutoff rises. Of the MS-20 kernels, only
    // kernel 28 does the same, with its own constants.
    if (ladder)
        a = highCutoffDryBlend (a, t.dryBlend, 1.0f, 0.06f * v.drive + 0.9f, 0.1f, input, x);
    if (ms20 && kernel == 28)
        a = highCutoffDryBlend (a, t.dryBlend, 0.56f, 0.05f * v.drive + 0.86f, 0.14f, input, x);
    if (full || ladder)
        a = filterKernelColour (a, m.reference, t.cutoffHz, v);
    // Only the full kernels carry the lowpass colour one-pole, so only they advance
    // lowpassColourState.
    if (full)
        a = filterLowpassColour (a, t.cutoffHz, t.resonance, v, f.lowpassColourState[ch]);
    if (ms20)
        a = softClip27Scaled (a, kernel == 28 ? 0.88f : 0.8f);
    a *= filterKernelLevel (kernel, t.cutoffHz, t.resonance, v.drive, fs) * filterOutputGain (v);
    a = filterFamilyPostStage (a, m.reference, o.lowpass, o.bandpass, o.highpass, v);
    const bool warmTpt = kernel >= 37 && kernel <= 41;
    a = filterTrebleTilt (a, warmTpt ? 0.72f * s.treble : s.treble, f.trebleTiltState[ch]);
    // A value that is already non-finite skips the final stage and passes straight to the guard.
    const float out = isNonFinite (a) ? a : filterFinalStage (a, v);
    if (isNonFinite (out))
    {
        // On a non-finite result the state of this channel's kernel group is cleared and the
        // sample becomes 0. This is how the NaN and huge inputs in the tests below are absorbed.
        clearKernelGroupState (f, channel, kernel);
        return 0.0f;
    }
    // The five warm TPT kernels (37 to 41) are clamped at ±1.1. All others are clamped at ±1.12.
    const float limit = warmTpt ? 1.1f : 1.12f;
    return std::clamp (out, -limit, limit);
}

template <typename T>
bool sameBytes (const T& a, const T& b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

// Every state block the full models touch.
bool sameStates (const VoiceFilter& a, const VoiceFilter& b)
{
    // Compares every state block the full models touch. Matching outputs alone could hide a state
    // that has drifted apart and would only show up later.
    return sameBytes (a.svf, b.svf) && sameBytes (a.trebleTiltState, b.trebleTiltState)
           && sameBytes (a.lowpassColourState, b.lowpassColourState) && sameBytes (a.exciterPhase, b.exciterPhase)
           && sameBytes (a.exciterLevel, b.exciterLevel) && sameBytes (a.ladderState, b.ladderState)
           && sameBytes (a.diodeLadderState, b.diodeLadderState) && sameBytes (a.warmState, b.warmState)
           && sameBytes (a.proTptState, b.proTptState) && sameBytes (a.sallenState, b.sallenState)
           && sameBytes (a.otaState, b.otaState) && sameBytes (a.diodeState, b.diodeState)
           && sameBytes (a.highpassState, b.highpassState) && sameBytes (a.ms20State, b.ms20State)
           && sameBytes (a.peakState, b.peakState);
}

// Every model, quality 0..2, three rates, low and high resonance and drive: a cutoff sweep with the
// resonance moving every fourth sample (settings changes), a held stretch (the cached tuning), then
// one NaN and one huge input (the guard).
TEST (ModelDispatch, StereoDispatchMatchesTheStagesAsWrittenBitForBit)
{
    // 384 samples in total: 256 of sweep, 96 held, then a 32-sample tail in which sample 357 gets
    // a NaN left input and sample 361 a 1e30 right input.
    constexpr int sweep = 256, held = 96, length = sweep + held + 32;
    for (int model = 0; model < FilterModelCode::none; ++model)
        for (int quality : { 0, 1, 2 })
            for (double fs : rates)
                for (bool high : { false, true })
                {
                    SCOPED_TRACE (testing::Message() << "model " << model << " quality " << quality << " rate " << fs
                                                     << (high ? " high" : " low"));
                    const int32_t kernel = filterModelInfo (model).kernel;
                    FilterSettings s;
                    s.type = model;
                    s.quality = quality;
                    s.treble = high ? -0.3f : 0.4f;
                    VoiceFilter filter;
                    filter.prepare (fs);
                    filter.noteOn (s);
                    // The reference is copied after noteOn, so both filters start from
                    // byte-identical state.
                    VoiceFilter reference = filter;
                    Noise noise;
                    float cutoff = 0.0f;
                    for (int i = 0; i < length; ++i)
                    {
                        if (i < sweep)
                        {
                            // Sweeps the cutoff exponentially from 40 Hz, nine octaves up, to just
                            // under 20480 Hz.
                            cutoff = 40.0f * std::exp2 (9.0f * static_cast<float> (i) / sweep);
                            if (i % 4 == 0)
                            {
                                // Resonance steps through eight values, from 0.15 to 0.29 for the
                                // low case or from 0.82 to 0.96 for the high case. It changes only
                                // on every fourth sample, so the cached tuning is rebuilt on those
                                // samples and reused in between.
                                s.resonance = (high ? 0.82f : 0.15f) + 0.16f * static_cast<float> ((i / 4) % 8) / 8.0f;
                                // In the high case the drive falls from 0.9 to about 0.4 by the
                                // end of the sweep. In the low case it stays at 0.1.
                                s.drive = high ? 0.9f - 0.002f * static_cast<float> (i) : 0.1f;
                            }
                        }
                        float left = 0.6f * std::sin (0.031f * static_cast<float> (i)) + noise.next (0.2f);
                        float right = noise.next (0.7f);
                        if (i == sweep + held + 5)
                            left = std::numeric_limits<float>::quiet_NaN();
                        if (i == sweep + held + 9)
                            right = 1.0e30f;
                        const StereoSample got = filter.processModelStereo ({ left, right }, s, cutoff, kernel);
                        const float wantLeft = referenceChannel (reference, 0, left, s, cutoff, kernel);
                        // The reference runs the left channel and then the right on its copy,
                        // matching the order in which its per-channel state is updated.
                        const float wantRight = referenceChannel (reference, 1, right, s, cutoff, kernel);
                        ASSERT_TRUE (sameBits (got.left, wantLeft)) << "sample " << i << ": " << got.left << " vs " << wantLeft;
                        ASSERT_TRUE (sameBits (got.right, wantRight)) << "sample " << i << ": " << got.right << " vs " << wantRight;
                    }
                    EXPECT_TRUE (sameStates (filter, reference));
                }
}

// The controls as a smoothed filter hands them on, moving every sample: on each sample one of the
// resonance, the drive, the treble, two or all of them move (or none, the cutoff alone), so every
// part of the context meets a change of its own inputs with the others held. Resonance from 0 to
// past 1 (no seed; seeded; both channels at the cap), drive from 0 (post stage off) to 1, treble
// both ways; half way the model changes to another of the same kernel where there is one.
TEST (ModelDispatch, StereoDispatchFollowsControlsMovingEverySample)
{
    constexpr int length = 400;
    for (int model = 0; model < FilterModelCode::none; ++model)
        for (int quality : { 0, 1, 2 })
            for (double fs : rates)
            {
                SCOPED_TRACE (testing::Message() << "model " << model << " quality " << quality << " rate " << fs);
                const int32_t kernel = filterModelInfo (model).kernel;
                // Picks the last other model that shares this kernel. If none does, the model
                // switches to itself and nothing changes.
                int sibling = model;
                for (int other = 0; other < FilterModelCode::none; ++other)
                    if (other != model && filterModelInfo (other).kernel == kernel)
                        sibling = other;
                FilterSettings s;
                s.type = model;
                s.quality = quality;
                VoiceFilter filter;
                filter.prepare (fs);
                filter.noteOn (s);
                VoiceFilter reference = filter;
                Noise noise;
                for (int i = 0; i < length; ++i)
                {
                    const int moves = i % 6; // 0 resonance, 1 drive, 2 treble, 3 resonance and drive, 4 none, 5 all
                    const float sweep = static_cast<float> (i) / length;
                    if (moves == 0 || moves == 3 || moves == 5)
                        s.resonance = std::clamp (1.1f * sweep + noise.next (0.08f), 0.0f, 1.0f);
                    if (moves == 1 || moves == 3 || moves == 5)
                        s.drive = std::clamp (0.5f + noise.next (0.55f), 0.0f, 1.0f);
                    if (moves == 2 || moves == 5)
                        s.treble = noise.next (1.0f);
                    // The model switches at sample 200. The kernel argument stays the same, which
                    // is why the switch can only be to a sibling.
                    if (i == length / 2)
                        s.type = sibling;
                    // Ten octaves up from 30 Hz, with ±0.3 octave of jitter on each sample.
                    const float cutoff = 30.0f * std::exp2 (10.0f * sweep + noise.next (0.3f));
                    const float left = 0.6f * std::sin (0.043f * static_cast<float> (i)) + noise.next (0.25f);
                    const float right = noise.next (0.8f);
                    const StereoSample got = filter.processModelStereo ({ left, right }, s, cutoff, kernel);
                    const float wantLeft = referenceChannel (reference, 0, left, s, cutoff, kernel);
                    const float wantRight = referenceChannel (reference, 1, right, s, cutoff, kernel);
                    ASSERT_TRUE (sameBits (got.left, wantLeft)) << "sample " << i << ": " << got.left << " vs " << wantLeft;
                    ASSERT_TRUE (sameBits (got.right, wantRight)) << "sample " << i << ": " << got.right << " vs " << wantRight;
                    // States are compared on every sample here, not only at the end, so a change
                    // that diverges and then recovers is still caught.
                    ASSERT_TRUE (sameStates (filter, reference)) << "sample " << i;
                }
            }
}
} // namespace
} // namespace rsq::dsp
