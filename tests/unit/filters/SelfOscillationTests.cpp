/*
 * Checks the self-oscillation helpers: which models can self-oscillate, how large the seed is for
 * a given resonance and drive, and how the per-sample exciter behaves. The exciter takes its phase
 * and gate by reference and updates them on every call. The tests therefore set the starting phase
 * and gate themselves and read them back afterwards, both to check the frequency and to check how
 * the exciter recovers from a bad phase.
 */
#include "dsp/filters/FilterModels.h"
#include "dsp/filters/SelfOscillation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rsq::dsp
{
namespace
{
TEST (SelfOscillation, SetOfModels)
{
    // Every model code from 0 to 47 is checked. Exactly ten of them are expected to
    // self-oscillate: 1, 2, 3, 7, 10, 11 and 18 through 21.
    for (int model = 0; model < 48; ++model)
    {
        const bool expected = model == 1 || model == 2 || model == 3 || model == 7 || model == 10 || model == 11
                           || (model >= 18 && model <= 21);
        EXPECT_EQ (canSelfOscillate (filterKernelOf (model), model), expected) << "model " << model;
    }
}

TEST (SelfOscillation, SeedLevels)
{
    struct Case
    {
        int model;
        // Worked example for model 1: at r = 1 the smoothstep gives 1, and drive 0.5 gives 0.68 +
        // 0.16 = 0.84. The remaining factor 0.0046 × 0.48 is that model's scale.
        float resonance, drive, expected;
    };
    // s = smoothstep((r - 0.38) / 0.56) (0.68 + 0.32 drive) times the model's scale
    // clang-format off
    const Case cases[] {
        {  3, 1.0f,  1.0f, 0.0046f },
        {  3, 0.66f, 0.0f, 0.5f * 0.68f * 0.0046f },          // halfway up the smoothstep
        {  3, 0.38f, 1.0f, 0.0f },
        {  2, 1.0f,  1.0f, 0.0046f * 0.72f },
        {  1, 1.0f,  0.5f, 0.84f * 0.0046f * 0.48f },
        {  7, 1.0f,  0.0f, 0.68f * 0.0032f },
        { 11, 2.0f,  3.0f, 0.0032f },                          // both clamped to 1
        { 19, 1.0f,  0.5f, 0.84f * 0.0042f },
        {  0, 1.0f,  1.0f, 0.0f },                             // MG Ladder 6 never self-oscillates
        { 38, 1.0f,  1.0f, 0.0f },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_NEAR (selfOscillationSeed (filterKernelOf (c.model), c.model, c.resonance, c.drive), c.expected, 1e-7f)
            << "model " << c.model << " r " << c.resonance;
}

TEST (SelfOscillation, ExciterStaysClosedBelowItsThreshold)
{
    // Models 3 and 7 sit just under the resonance at which they open. Models 0 and 38 never open,
    // even at full resonance.
    for (auto [model, resonance] : { std::pair { 3, 0.884f }, { 7, 0.874f }, { 0, 1.0f }, { 38, 1.0f } })
    {
        float phase = 0.0f, gate = 0.0f;
        // 4410 samples is a tenth of a second at 44.1 kHz. That is long enough for any gate that
        // was going to open to show a nonzero sample.
        for (int i = 0; i < 4410; ++i)
            ASSERT_EQ (selfOscillationExciter (phase, gate, filterKernelOf (model), model, 1000.0f, resonance, 0.0f, 1.0f, 44100.0), 0.0f);
        EXPECT_EQ (gate, 0.0f);
        EXPECT_EQ (phase, 0.0f);
    }
}

TEST (SelfOscillation, ExciterFrequencyAndAmplitude)
{
    const double fs = 48000.0;
    struct Case
    {
        int model;
        float ratio, amplitude;
    };
    // ratio is the model's oscillation frequency over the cutoff, and amplitude is the model's
    // output scale k used in the peak check below.
    const Case cases[] { { 3, 1.0f, 0.03f }, { 1, 1.0f, 0.022f }, { 7, 1.0f, 0.019f }, { 10, 1.12f, 0.019f },
                         { 18, 1.0f, 0.018f }, { 19, 1.18f, 0.018f }, { 20, 1.06f, 0.018f }, { 21, 0.92f, 0.018f } };
    for (const auto& c : cases)
        for (float side : { -1.0f, 1.0f })
        {
            SCOPED_TRACE (::testing::Message() << "model " << c.model << " side " << side);
            const float r = 1.0f;
            // The two sides start from different phases, so the last-sample step check also runs
            // with the phase at a different place in the cycle.
            float phase = side > 0.0f ? 0.37f : 0.0f;
            float gate = 0.0f;
            float peak = 0.0f;
            for (int i = 0; i < 48000; ++i)
            {
                const float p0 = phase;
                const float e = selfOscillationExciter (phase, gate, filterKernelOf (c.model), c.model, 500.0f, r, 0.0f, side, fs);
                if (i == 47999)
                {
                    // Worked example for model 3 at side +1 and r = 1: f = 500 × (1 + 0.0034) =
                    // 501.7 Hz, so the expected step is 501.7 / 48000 ≈ 0.010452 cycles.
                    const float f = c.ratio * 500.0f * (1.0f + side * (0.0016f + 0.0018f * r));
                    float step = phase - p0;
                    // Removes the whole cycle lost when the phase wraps past 1 between the two
                    // reads, so the step stays in [0, 1).
                    step -= std::floor (step);
                    EXPECT_NEAR (step, f / static_cast<float> (fs), 1e-6f);
                }
                // The peak is taken only over the second half-second, after the gate has had time
                // to settle near 1.
                if (i > 24000)
                    peak = std::max (peak, std::abs (e));
            }
            EXPECT_NEAR (gate, 1.0f, 1e-3f);
            // The driven clip of 0.96 sin peaks near 0.80, so the output peaks near 0.80 1.2 0.92 k.
            EXPECT_NEAR (peak, 0.887f * c.amplitude, 0.03f * c.amplitude);
        }
}

TEST (SelfOscillation, ExciterFrequencyLimitsAndPhaseRecovery)
{
    const double fs = 44100.0;
    float phase = 0.0f, gate = 1.0f;
    // A 5 Hz request advances the phase by exactly 28/44100, so the frequency comes out as 28 Hz
    // whatever the side detune. The kernel is passed as 22 alongside model 3.
    selfOscillationExciter (phase, gate, 22, 3, 5.0f, 1.0f, 0.0f, 1.0f, fs);
    EXPECT_NEAR (phase, 28.0f / 44100.0f, 1e-7f);

    phase = 0.0f;
    selfOscillationExciter (phase, gate, 22, 3, 19000.0f, 1.0f, 0.0f, 1.0f, fs);
    // At 19 kHz the step is capped at 0.3 cycles per sample, which is 13230 Hz at this rate.
    EXPECT_NEAR (phase, 0.3f, 1e-6f);

    phase = std::numeric_limits<float>::quiet_NaN();
    // A NaN phase restarts from 0.37 on side +1 before the step is added. An infinite phase on
    // side −1 restarts from 0 instead.
    selfOscillationExciter (phase, gate, 22, 3, 441.0f, 1.0f, 0.0f, 1.0f, fs);
    EXPECT_NEAR (phase, 0.37f + 441.0f * (1.0f + 0.0034f) / 44100.0f, 1e-6f);
    phase = std::numeric_limits<float>::infinity();
    selfOscillationExciter (phase, gate, 22, 3, 441.0f, 1.0f, 0.0f, -1.0f, fs);
    EXPECT_NEAR (phase, 441.0f * (1.0f - 0.0034f) / 44100.0f, 1e-6f);
}
} // namespace
} // namespace rsq::dsp
