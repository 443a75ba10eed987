#include "dsp/filters/LadderCascade.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// A ladder that keeps its per-sample set-up across samples must play bit for bit what a ladder that
// works it out afresh on every sample plays: outputs and states, while the cutoff, resonance and
// drive hold, glide and jump, and when the voicing, stage count, quality or rate change under the
// same held inputs.
namespace rsq::dsp
{
namespace
{
struct Settings
{
    int flag;
    int stages;
    int quality;
    OversamplingRule rule;
    double sampleRate;
};

// clang-format off
constexpr Settings settingsRuns[] {
    { 0, 4, 0, OversamplingRule::mgLadder24,  48000.0 },
    { 0, 4, 1, OversamplingRule::mgLadder24,  48000.0 },
    { 0, 4, 2, OversamplingRule::mgLadder24,  48000.0 },
    { 0, 4, 2, OversamplingRule::mgLadder24,  96000.0 },
    { 0, 3, 2, OversamplingRule::mgLadder,    96000.0 },
    { 0, 2, 1, OversamplingRule::mgLadder,    44100.0 },
    { 0, 1, 0, OversamplingRule::mgLadder,    44100.0 },
    { 0, 1, 2, OversamplingRule::mgLadder,    44100.0 },
    { 1, 4, 2, OversamplingRule::diodeLadder, 44100.0 },
    { 1, 4, 0, OversamplingRule::diodeLadder, 48000.0 },
    { 0, 4, 0, OversamplingRule::mgLadder24,  48000.0 },
};

// Runs of held inputs; a glide moves the cutoff on every sample of its run. The first and last rows
// agree, so a change of settings meets the same inputs on both sides.
struct InputRun
{
    float cutoffHz, resonance, drive;
    bool glide;
};

constexpr InputRun inputRuns[] {
    { 900.0f,   0.4f,  0.1f,  false },
    { 900.0f,   0.4f,  0.1f,  true  },
    { 2500.0f,  0.4f,  0.1f,  false },
    { 2500.0f,  0.8f,  0.1f,  false }, // crosses the quality 1 threshold
    { 2500.0f,  0.99f, 0.1f,  false }, // and quality 2's
    { 12000.0f, 0.99f, 0.9f,  true  },
    { 30000.0f, 0.2f,  0.0f,  false }, // above the limit of every rate
    { -0.0f,    0.0f,  -0.0f, false }, // the sign of a zero is part of the key
    { 0.0f,     0.0f,  0.0f,  false },
    { 900.0f,   0.4f,  0.1f,  false },
};
// clang-format on

constexpr int runLength = 23;

std::uint32_t bits (float v) { return std::bit_cast<std::uint32_t> (v); }

float inputAt (int i, int channel)
{
    if (i == 101 && channel == 0)
        return std::numeric_limits<float>::quiet_NaN();
    if (i == 150 && channel == 1)
        return 1.0e30f;
    return 0.8f * std::sin (0.05f * static_cast<float> (i) + 0.7f * static_cast<float> (channel));
}

float cutoffAt (const InputRun& run, int step, int channel)
{
    const float glide = run.glide ? std::exp2 (0.02f * static_cast<float> (step)) : 1.0f;
    return run.cutoffHz * glide * (channel == 0 ? 1.0f : 1.003f);
}

TEST (LadderSetUpCache, KeptSetUpsPlayWhatFreshOnesPlay)
{
    std::array<LadderState, 2> fresh {}, kept {}, keptPair {};
    std::array<LadderCoefficientCache, 2> cache {}, pairCache {};
    int i = 0;
    for (const Settings& s : settingsRuns)
        for (const InputRun& run : inputRuns)
            for (int step = 0; step < runLength; ++step, ++i)
            {
                SCOPED_TRACE (::testing::Message() << "sample " << i << " flag " << s.flag << " stages " << s.stages
                                                   << " quality " << s.quality << " rate " << s.sampleRate);
                std::array<float, 2> x {}, f {}, r {}, d {}, reference {};
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto c = static_cast<std::size_t> (ch);
                    x[c] = inputAt (i, ch);
                    f[c] = cutoffAt (run, step, ch);
                    r[c] = run.resonance;
                    d[c] = run.drive;
                    reference[c] = ladderCascade (fresh[c], x[c], f[c], r[c], d[c], s.sampleRate, s.flag,
                                                           s.stages, s.quality, s.rule);
                    const float out = ladderCascade (kept[c], cache[c], x[c], f[c], r[c], d[c], s.sampleRate, s.flag,
                                                     s.stages, s.quality, s.rule);
                    ASSERT_EQ (bits (reference[c]), bits (out)) << "channel " << ch;
                    ASSERT_EQ (std::memcmp (&fresh[c], &kept[c], sizeof (LadderState)), 0) << "channel " << ch;
                }
                const auto pair = ladderCascadeStereo ({ &keptPair[0], &keptPair[1] }, { &pairCache[0], &pairCache[1] }, x,
                                                       f, r, d, s.sampleRate, s.flag, s.stages, s.quality, s.rule);
                for (std::size_t c = 0; c < 2; ++c)
                {
                    // The mono runs above have already stepped `fresh` for this sample.
                    ASSERT_EQ (std::memcmp (&fresh[c], &keptPair[c], sizeof (LadderState)), 0) << "pair channel " << c;
                    ASSERT_EQ (bits (reference[c]), bits (pair[c])) << "pair channel " << c;
                }
            }
}
} // namespace
} // namespace rsq::dsp
