/*
 * Runs each filter core two ways and requires bit-identical results. One way calls the one-channel
 * form on its own pair of states. The other calls the two-channel form through a StatePair
 * pointing at a second pair of states. Both get the same CoreLane inputs. Each band output is
 * compared by bits on every sample, and the final states are compared by bytes. The lane pairs,
 * the NaN and huge samples, and the detuned right cutoff push the two-channel forms through both
 * their side-by-side path and their one-at-a-time path.
 */
#include "dsp/filters/HighpassCore.h"
#include "dsp/filters/LadderCascade.h"
#include "dsp/filters/Ms20Core.h"
#include "dsp/filters/SallenKeyCore.h"
#include "dsp/filters/SvfCores.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The two-channel forms of the cores must give each channel bit for bit what the one-channel form
// gives it, on every path: channels that agree on the sub-step count run side by side, channels
// that disagree (or see a non-finite input) fall back to one at a time.
namespace rsq::dsp
{
namespace
{
// Left and right settings per case: the resonances straddle the oversampling thresholds so the two
// channels sometimes take different sub-step counts.
struct LanePair
{
    float resonanceLeft, resonanceRight, driveLeft, driveRight;
};

constexpr std::array<LanePair, 4> lanePairs { {
    { 0.2f, 0.2f, 0.1f, 0.1f },   // the same count, low
    { 0.95f, 0.95f, 0.9f, 0.9f }, // the same count, high
    { 0.6f, 0.99f, 0.1f, 0.2f },  // different counts at quality 1 and 2
    { 0.99f, 0.3f, 0.8f, 0.0f },
} };

constexpr int sampleCount = 600;
constexpr int nanSample = 300; // the left input is NaN here
constexpr int hugeSample = 301; // the right input is 1e30 here

std::array<float, 2> inputAt (int i)
{
    // The two channels are sines of different frequency and phase, so the two lanes never carry
    // the same input.
    std::array<float, 2> x { 0.8f * std::sin (0.05f * static_cast<float> (i)), 0.7f * std::sin (0.031f * static_cast<float> (i) + 1.0f) };
    if (i == nanSample)
        x[0] = std::numeric_limits<float>::quiet_NaN();
    if (i == hugeSample)
        x[1] = 1.0e30f;
    return x;
}

std::array<float, 2> cutoffAt (int i)
{
    // Cutoff moves between 200 Hz and 12800 Hz along a raised cosine. Its period is about 628
    // samples, so the 600-sample run covers nearly one full rise and fall.
    const float f = 200.0f * std::exp2 (6.0f * (0.5f - 0.5f * std::cos (0.01f * static_cast<float> (i))));
    // The right cutoff is 1.003 times the left, so the lanes never share a cutoff exactly.
    return { f, 1.003f * f };
}

uint32_t bits (float v) { return std::bit_cast<uint32_t> (v); }

void expectSameBands (const FilterBands& a, const FilterBands& b, int sample)
{
    // In a void helper an ASSERT ends only the helper, not the test. The caller's loop keeps
    // running after a mismatch, and further failures are reported.
    ASSERT_EQ (bits (a.lowpass), bits (b.lowpass)) << "sample " << sample;
    ASSERT_EQ (bits (a.bandpass), bits (b.bandpass)) << "sample " << sample;
    ASSERT_EQ (bits (a.highpass), bits (b.highpass)) << "sample " << sample;
}

// Runs a core both ways over the signal and compares every output and the final states.
template <typename State, typename Mono, typename Stereo>
void compareCore (Mono&& mono, Stereo&& stereo)
{
    for (const LanePair& p : lanePairs)
    {
        SCOPED_TRACE (::testing::Message() << "resonance " << p.resonanceLeft << "/" << p.resonanceRight);
        // Both pairs of states are value-initialised, so the one-channel and two-channel runs
        // start from identical bytes.
        std::array<State, 2> single {}, pair {};
        for (int i = 0; i < sampleCount; ++i)
        {
            const auto x = inputAt (i);
            const auto f = cutoffAt (i);
            const std::array<CoreLane, 2> lanes { CoreLane { x[0], f[0], p.resonanceLeft, p.driveLeft },
                                                  CoreLane { x[1], f[1], p.resonanceRight, p.driveRight } };
            const FilterBands left = mono (single[0], lanes[0]);
            const FilterBands right = mono (single[1], lanes[1]);
            // The two-channel form writes through the two pointers, so pair[0] and pair[1] are
            // updated in place.
            const BandsPair both = stereo (StatePair<State> { &pair[0], &pair[1] }, lanes);
            expectSameBands (left, both[0], i);
            expectSameBands (right, both[1], i);
        }
        for (std::size_t ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (&single[ch], &pair[ch], sizeof (State)), 0);
    }
}

TEST (StereoCoreEquality, SaturatingCoresMatchTheirOneChannelForm)
{
    for (double fs : { 44100.0, 96000.0 })
        for (int quality : { 0, 1, 2 })
        {
            SCOPED_TRACE (::testing::Message() << "rate " << fs << " quality " << quality);
            // Cores A and B are each run under all three oversampling rules. Core C, the pro TPT
            // core and the Sallen-Key core take no rule.
            for (auto rule : { OversamplingRule::otaSvf, OversamplingRule::warmSvf, OversamplingRule::ms20 })
            {
                compareCore<SvfCoreState> (
                    [&] (SvfCoreState& s, const CoreLane& l) {
                        return saturatingSvfCoreA (s, l.input, l.cutoffHz, l.resonance, l.drive, fs, quality, rule);
                    },
                    [&] (StatePair<SvfCoreState> s, const std::array<CoreLane, 2>& l) {
                        return saturatingSvfCoreAStereo (s, l, fs, quality, rule);
                    });
                compareCore<SvfCoreState> (
                    [&] (SvfCoreState& s, const CoreLane& l) {
                        return saturatingSvfCoreB (s, l.input, l.cutoffHz, l.resonance, l.drive, fs, quality, rule);
                    },
                    [&] (StatePair<SvfCoreState> s, const std::array<CoreLane, 2>& l) {
                        return saturatingSvfCoreBStereo (s, l, fs, quality, rule);
                    });
            }
            // Core C keeps a TwinSvfState, not the SvfCoreState the other SVF cores use.
            compareCore<TwinSvfState> (
                [&] (TwinSvfState& s, const CoreLane& l) {
                    return saturatingSvfCoreC (s, l.input, l.cutoffHz, l.resonance, l.drive, fs, quality);
                },
                [&] (StatePair<TwinSvfState> s, const std::array<CoreLane, 2>& l) { return saturatingSvfCoreCStereo (s, l, fs, quality); });
            compareCore<SvfCoreState> (
                [&] (SvfCoreState& s, const CoreLane& l) {
                    return proTptSvfOversampled (s, l.input, l.cutoffHz, l.resonance, l.drive, fs, quality);
                },
                [&] (StatePair<SvfCoreState> s, const std::array<CoreLane, 2>& l) { return proTptSvfOversampledStereo (s, l, fs, quality); });
            compareCore<SvfCoreState> (
                [&] (SvfCoreState& s, const CoreLane& l) {
                    return sallenKeyOversampled (s, l.input, l.cutoffHz, l.resonance, l.drive, fs, quality);
                },
                [&] (StatePair<SvfCoreState> s, const std::array<CoreLane, 2>& l) { return sallenKeyOversampledStereo (s, l, fs, quality); });
        }
}

TEST (StereoCoreEquality, HighpassAndMs20CoresMatchTheirOneChannelForm)
{
    for (double fs : { 44100.0, 96000.0 })
        for (int quality : { 0, 1, 2 })
        {
            SCOPED_TRACE (::testing::Message() << "rate " << fs << " quality " << quality);
            // The highpass core is run for models 8 to 11, and the MS-20 core for kernels 28 to
            // 31.
            for (int model : { 8, 9, 10, 11 })
                compareCore<HighpassCoreState> (
                    [&] (HighpassCoreState& s, const CoreLane& l) {
                        return highpassCore (s, l.input, l.cutoffHz, l.resonance, l.drive, fs, model, quality);
                    },
                    [&] (StatePair<HighpassCoreState> s, const std::array<CoreLane, 2>& l) {
                        return highpassCoreStereo (s, l, fs, model, quality);
                    });
            for (int32_t kernel : { 28, 29, 30, 31 })
                compareCore<Ms20CoreState> (
                    [&] (Ms20CoreState& s, const CoreLane& l) {
                        return ms20Core (s, l.input, l.cutoffHz, l.resonance, l.drive, fs, quality, kernel);
                    },
                    [&] (StatePair<Ms20CoreState> s, const std::array<CoreLane, 2>& l) {
                        return ms20CoreStereo (s, l, fs, quality, kernel);
                    });
        }
}

TEST (StereoCoreEquality, LadderCascadeMatchesItsOneChannelForm)
{
    struct Voicing
    {
        int flag;
        int stages;
        OversamplingRule rule;
    };
    // Flag 0 covers one to four stages, switching to the 24 rule at four. Flag 1 is run only at
    // four stages, with the diode ladder rule.
    const Voicing voicings[] { { 0, 1, OversamplingRule::mgLadder },   { 0, 2, OversamplingRule::mgLadder },
                               { 0, 3, OversamplingRule::mgLadder },   { 0, 4, OversamplingRule::mgLadder24 },
                               { 1, 4, OversamplingRule::diodeLadder } };
    for (double fs : { 44100.0, 96000.0 })
        for (int quality : { 0, 1, 2 })
            for (const Voicing& v : voicings)
            {
                SCOPED_TRACE (::testing::Message() << "rate " << fs << " quality " << quality << " flag " << v.flag << " stages " << v.stages);
                for (const LanePair& p : lanePairs)
                {
                    std::array<LadderState, 2> single {}, pair {};
                    for (int i = 0; i < sampleCount; ++i)
                    {
                        const auto x = inputAt (i);
                        const auto f = cutoffAt (i);
                        // The ladder returns a single float rather than bands, so it cannot go
                        // through compareCore. It is compared here directly.
                        const float left = ladderCascade (single[0], x[0], f[0], p.resonanceLeft, p.driveLeft, fs, v.flag,
                                                          v.stages, quality, v.rule);
                        const float right = ladderCascade (single[1], x[1], f[1], p.resonanceRight, p.driveRight, fs, v.flag,
                                                           v.stages, quality, v.rule);
                        // The two-channel ladder takes the inputs, cutoffs, resonances and drives
                        // as per-channel arrays, not as CoreLanes.
                        const auto both = ladderCascadeStereo ({ &pair[0], &pair[1] }, x, f, { p.resonanceLeft, p.resonanceRight },
                                                               { p.driveLeft, p.driveRight }, fs, v.flag, v.stages, quality, v.rule);
                        ASSERT_EQ (bits (left), bits (both[0])) << "sample " << i;
                        ASSERT_EQ (bits (right), bits (both[1])) << "sample " << i;
                    }
                    for (std::size_t ch = 0; ch < 2; ++ch)
                        EXPECT_EQ (std::memcmp (&single[ch], &pair[ch], sizeof (LadderState)), 0);
                }
            }
}
} // namespace
} // namespace rsq::dsp
