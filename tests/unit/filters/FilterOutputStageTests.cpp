/*
 * Pins the per-sample stages that shape a filter's output: the family blend and post stage, the
 * kernel and lowpass colours, the final stage, the gains and the treble tilt. Each case builds a
 * voicing context from a model, resonance, drive and treble at 48 kHz through
 * makeFilterVoicingContext. It then feeds one fixed signal and set of bands to every stage, so a
 * change in a family's formula or in a context field shows up as a mismatch. Further tests cover
 * transparent settings, the fixed notch amounts, clamped treble, and non-finite inputs that must
 * not stay in a stage's state.
 */
#include "dsp/filters/FilterOutputStages.h"
#include "dsp/filters/FilterSoftClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Reference values below were worked out independently from the stage formulas in double precision.
namespace rsq::dsp
{
namespace
{
// Every context and kernel level here is computed at 48 kHz, and the reference values hold only at
// this rate.
constexpr double rate = 48000.0;

// Every other settings field keeps its FilterSettings default.
FilterVoicingContext contextFor (int model, float resonance, float drive, float treble = 0.0f)
{
    FilterSettings s;
    s.type = model;
    s.resonance = resonance;
    s.drive = drive;
    s.treble = treble;
    return makeFilterVoicingContext (s, rate);
}

// The same signal, reference input and core bands run through every family's stages.
constexpr float a = 0.42f, b = 0.55f, x = 0.36f, y = -0.21f, z = 0.17f;

// One row of expected stage outputs for a model at a given resonance, drive and cutoff.
struct StageCase
{
    int model;
    // The effective resonance is 1.02 times the resonance in every row, for example 0.3 gives
    // 0.306.
    float resonance, drive, cutoffHz, effectiveResonance;
    float blend;            // filterFamilyBlend
    float kernelColour;     // filterKernelColour with treble 0.4
    float lowpassColour;    // filterLowpassColour from state 0.1
    // Where the colour passes a through unchanged (0.42), the state also stays at its starting
    // 0.1, as in the rows for models 16, 17, 0 and 22.
    float lowpassState;     // the state after that step
    float post;             // filterFamilyPostStage
    float finalStage;       // filterFinalStage(1.3 a)
    float outputGain;       // filterOutputGain
};

// One or two models of every family, so each family's formula and each kernel variant is pinned.
// clang-format off
constexpr StageCase stageCases[] {
    { 16, 0.3f, 0.1f, 3000.0f, 0.306f, 0.4064997f, 0.4200000f, 0.4200000f, 0.1000000f, 0.4112904f, 0.4837695f, 0.9400000f },
    { 17, 0.7f, 0.1f, 9000.0f, 0.714f, 0.4092362f, 0.4200000f, 0.4200000f, 0.1000000f, 0.4121402f, 0.4810326f, 0.9400000f },
    { 38, 0.9f, 0.6f, 14000.0f, 0.918f, 0.3847643f, 0.3393426f, 0.3566335f, 0.1493920f, 0.4110028f, 0.4750231f, 0.9267400f },
    { 39, 0.5f, 0.6f, 800.0f, 0.51f, 0.3861808f, 0.4200000f, 0.4200000f, 0.1000000f, 0.4128381f, 0.4789669f, 0.9385388f },
    {  4, 0.3f, 0.0f, 3000.0f, 0.306f, 0.2902520f, 0.2855888f, 0.3682255f, 0.1224680f, 0.3759737f, 0.3475777f, 0.9312070f },
    { 43, 0.7f, 0.0f, 9000.0f, 0.714f, 0.2883806f, 0.2870180f, 0.3562226f, 0.1306680f, 0.3739586f, 0.3475777f, 0.9209812f },
    {  0, 0.9f, 0.9f, 14000.0f, 0.918f, 0.3001058f, 0.3201224f, 0.4200000f, 0.1000000f, 0.3326776f, 0.4339271f, 1.0221720f },
    {  3, 0.5f, 0.9f, 800.0f, 0.51f, 0.3129469f, 0.3134909f, 0.4200000f, 0.1000000f, 0.3421243f, 0.4532086f, 0.9534183f },
    {  6, 0.3f, 0.1f, 3000.0f, 0.306f, 0.3648881f, 0.3136765f, 0.3693735f, 0.1317840f, 0.3912278f, 0.4132038f, 1.0880816f },
    {  9, 0.7f, 0.1f, 9000.0f, 0.714f, 0.3637186f, 0.4200000f, 0.4200000f, 0.1000000f, 0.3884161f, 0.4285858f, 1.1022456f },
    {  7, 0.9f, 0.6f, 14000.0f, 0.918f, 0.1744865f, 0.3058708f, 0.3550319f, 0.1457333f, 0.2417302f, 0.5407339f, 0.9382234f },
    { 10, 0.5f, 0.6f, 800.0f, 0.51f, 0.2260733f, 0.4200000f, 0.4200000f, 0.1000000f, 0.2944180f, 0.5001420f, 0.9515405f },
    {  5, 0.3f, 0.0f, 3000.0f, 0.306f, 0.2862991f, 0.2983038f, 0.3694538f, 0.1306880f, 0.3466177f, 0.3870817f, 1.0147746f },
    { 18, 0.7f, 0.0f, 9000.0f, 0.714f, 0.1502311f, 0.4200000f, 0.4200000f, 0.1000000f, 0.1923811f, 0.5933857f, 0.9345183f },
    { 19, 0.9f, 0.9f, 14000.0f, 0.918f, 0.2019959f, 0.4200000f, 0.4200000f, 0.1000000f, 0.1777788f, 0.7276839f, 0.9538400f },
    { 12, 0.5f, 0.9f, 800.0f, 0.51f, 0.2853151f, 0.4200000f, 0.4200000f, 0.1000000f, 0.3322026f, 0.6024700f, 1.0343185f },
    { 14, 0.3f, 0.1f, 3000.0f, 0.306f, 0.2981494f, 0.4200000f, 0.4200000f, 0.1000000f, 0.3524063f, 0.4809393f, 1.0224959f },
    { 22, 0.7f, 0.1f, 9000.0f, 0.714f, 0.3295411f, 0.4200000f, 0.4200000f, 0.1000000f, 0.4200000f, 0.4065398f, 0.9847970f },
    { 31, 0.9f, 0.6f, 14000.0f, 0.918f, 0.3331422f, 0.4200000f, 0.4200000f, 0.1000000f, 0.4200000f, 0.4103584f, 0.9884207f },
};
// clang-format on

TEST (FilterOutputStages, EveryFamilyMatchesItsFormulas)
{
    for (const auto& k : stageCases)
    {
        SCOPED_TRACE (testing::Message() << "model " << k.model << " r " << k.resonance << " d " << k.drive
                                         << " cutoff " << k.cutoffHz);
        // Treble 0.4 is set in every case so the kernel colour's treble term is exercised, and all
        // the other stages share the same context.
        const auto c = contextFor (k.model, k.resonance, k.drive, 0.4f);
        EXPECT_NEAR (filterFamilyBlend (a, b, x, y, z, c, k.cutoffHz), k.blend, 3e-6f);
        EXPECT_NEAR (filterKernelColour (a, b, k.cutoffHz, c), k.kernelColour, 3e-6f);
        // The lowpass colour updates its one-pole state in place, so the state restarts from 0.1
        // for each case and is checked after the call.
        float state = 0.1f;
        EXPECT_NEAR (filterLowpassColour (a, k.cutoffHz, k.effectiveResonance, c, state), k.lowpassColour, 3e-6f);
        EXPECT_NEAR (state, k.lowpassState, 1e-6f);
        EXPECT_NEAR (filterFamilyPostStage (a, b, x, y, z, c), k.post, 3e-6f);
        // Scaling a by 1.3, to 0.546, feeds the final stage a larger sample than the other stages
        // see.
        EXPECT_NEAR (filterFinalStage (1.3f * a, c), k.finalStage, 3e-6f);
        EXPECT_NEAR (filterOutputGain (c), k.outputGain, 2e-6f);
    }
}

// Expected filterKernelLevel for each kernel code at two fixed settings.
struct LevelCase
{
    int kernel;
    float lowCutoff;  // cutoff 1200 Hz, resonance 0.6, drive 0.4
    float highCutoff; // cutoff 9000 Hz, resonance 0.2, drive 0.9
};

// clang-format off
constexpr LevelCase levelCases[] {
    {  1, 1.0907807f, 1.0663672f },
    {  4, 1.2310521f, 1.2015672f },
    {  5, 1.2809396f, 1.2538969f },
    {  6, 1.2099491f, 1.1798375f },
    {  7, 0.9831250f, 1.0034375f },
    {  8, 1.1622500f, 1.1828750f },
    {  9, 1.2598125f, 1.2875937f },
    { 10, 1.4240000f, 1.3740000f },
    { 11, 1.5360000f, 1.4780000f },
    { 12, 1.0200000f, 1.0200000f },
    { 13, 1.0300000f, 1.0300000f },
    { 14, 1.3160000f, 1.2770000f },
    { 15, 1.0600000f, 1.0450000f },
    { 16, 1.0200000f, 1.0200000f },
    { 17, 1.1120000f, 1.0890000f },
    { 18, 1.0920000f, 1.0690000f },
    { 22, 1.3297335f, 1.3101562f },
    { 28, 1.3320618f, 1.2752969f },
    { 29, 1.3558125f, 1.3825938f },
    { 30, 1.4840000f, 1.4360000f },
    { 31, 1.1280000f, 1.1020000f },
    { 32, 1.1869992f, 1.1452656f },
    { 33, 1.1146875f, 1.1386563f },
    { 34, 1.3120000f, 1.2680000f },
    { 35, 1.0280000f, 1.0380000f },
    { 36, 1.0880000f, 1.0600000f },
    { 37, 1.2199834f, 1.1640781f },
    { 38, 1.0625156f, 1.0823672f },
    { 39, 1.2460000f, 1.2155000f },
    { 40, 1.0072000f, 1.0162000f },
    { 41, 1.0740000f, 1.0515000f },
};
// clang-format on

TEST (FilterOutputStages, KernelLevelPerKernel)
{
    for (const auto& k : levelCases)
    {
        EXPECT_NEAR (filterKernelLevel (k.kernel, 1200.0f, 0.6f, 0.4f, rate), k.lowCutoff, 2e-6f) << "kernel " << k.kernel;
        EXPECT_NEAR (filterKernelLevel (k.kernel, 9000.0f, 0.2f, 0.9f, rate), k.highCutoff, 2e-6f) << "kernel " << k.kernel;
    }
    // the low-cutoff lift is gone from 4800 Hz up
    EXPECT_FLOAT_EQ (filterKernelLevel (22, 4800.0f, 0.0f, 0.0f, rate), 1.16f + 0.06f * 4800.0f / (0.32f * 48000.0f));
}

// Exact equality is used where a stage should be transparent, so even rounding from a mix that
// changes nothing would fail.
TEST (FilterOutputStages, PostStagePassesQuietCleanSignalsAndNotchGainIsFixed)
{
    // resonance 0 and drive below 0.025: m < 0.045, nothing changes
    for (int model : { 0, 5, 7, 12, 18, 38, 43 })
        EXPECT_EQ (filterFamilyPostStage (a, b, x, y, z, contextFor (model, 0.0f, 0.02f)), a) << model;
    // the multi-output family has no post stage at all
    EXPECT_EQ (filterFamilyPostStage (a, b, x, y, z, contextFor (30, 0.9f, 0.9f)), a);
    // Notch Smooth: output gain 0.94 whatever the knobs
    EXPECT_FLOAT_EQ (filterOutputGain (contextFor (17, 0.9f, 1.0f)), 0.94f);
    // the notch blend ignores blendAmount: its amount is the fixed 0.34
    const auto c = contextFor (16, 0.5f, 0.5f);
    // q is read from the context rather than typed in, so this check pins the shape of the blend
    // apart from how familyResonance is derived.
    const float q = c.familyResonance;
    const float clipped = softClip27Scaled (a - (0.24f * q + 0.13f) * y, 0.88f);
    EXPECT_FLOAT_EQ (filterFamilyBlend (a, b, x, y, z, c, 1000.0f), a + 0.34f * (clipped - a));
}

TEST (FilterOutputStages, TrebleTiltLiftsOrCutsAboveItsSlowOnePole)
{
    // From state 0, one sample of 1.0 moves the state to 0.06, and the output is lifted by 0.68 ×
    // treble 0.5 × 0.94.
    float state = 0.0f;
    EXPECT_FLOAT_EQ (filterTrebleTilt (1.0f, 0.5f, state), 1.0f + 0.68f * 0.5f * 0.94f);
    EXPECT_FLOAT_EQ (state, 0.06f);
    // treble beyond ±1 acts as ±1
    float s1 = 0.2f, s2 = 0.2f;
    // Both calls start from the same state, 0.2, so equal outputs show that −3 is clamped to −1.
    EXPECT_FLOAT_EQ (filterTrebleTilt (0.8f, -3.0f, s1), filterTrebleTilt (0.8f, -1.0f, s2));
    // treble 0 is transparent
    float s3 = 0.3f;
    // Treble 0 must return the input exactly, even with a nonzero state of 0.3.
    EXPECT_EQ (filterTrebleTilt (0.7f, 0.0f, s3), 0.7f);
}

TEST (FilterOutputStages, NonFiniteValuesNeitherLatchStateNorLeaveTheFinalStage)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float tilt = 0.2f;
    EXPECT_TRUE (std::isnan (filterTrebleTilt (nan, 1.0f, tilt))); // visible to the dispatcher's guard
    // The NaN is not kept in the state, which is reset to 0. The next call shows the tilt running
    // normally from there: 0.06 × 0.5 gives 0.03.
    EXPECT_EQ (tilt, 0.0f);
    EXPECT_FLOAT_EQ (filterTrebleTilt (0.5f, 0.0f, tilt), 0.5f);
    EXPECT_FLOAT_EQ (tilt, 0.03f);

    float colour = 0.1f;
    (void) filterLowpassColour (std::numeric_limits<float>::infinity(), 9000.0f, 0.5f, contextFor (5, 0.5f, 0.5f), colour);
    // An infinite input likewise resets the lowpass colour's state to 0 instead of storing a
    // non-finite value.
    EXPECT_EQ (colour, 0.0f);

    // One or two models from each family are run with resonance and drive at 1.
    for (int model : { 16, 38, 4, 3, 6, 7, 5, 18, 12, 22 })
    {
        const auto c = contextFor (model, 1.0f, 1.0f);
        // For each of these models, the final stage turns a NaN into exactly 0 and keeps inputs of
        // ±100 within ±0.9973.
        EXPECT_EQ (filterFinalStage (nan, c), 0.0f) << model;
        EXPECT_LE (std::abs (filterFinalStage (100.0f, c)), 0.9973f) << model;
        EXPECT_LE (std::abs (filterFinalStage (-100.0f, c)), 0.9973f) << model;
    }
}
} // namespace
} // namespace rsq::dsp
