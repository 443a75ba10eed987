/*
 * Pins the voicing layer that shapes a filter model's controls before its core runs. The tests
 * cover the twelve per-model voicing factors returned by filterVoicing, the per-kernel resonance
 * curve and its cap, and the cutoff curve and per-kernel cutoff ceilings. They also cover the
 * high-cutoff factor and the input stage that conditions each sample. Expected numbers are fixed
 * constants from double-precision references, checked with small absolute or relative tolerances.
 * Model numbers and kernel numbers are separate codes, and several tables take both. Further cases
 * check clamping at the ends of each range and that a NaN input passes through the input stage.
 */
#include "dsp/filters/FilterVoicing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Reference values below were worked out independently from the voicing formulas in double precision.
namespace rsq::dsp
{
namespace
{
// Builds settings that differ from the defaults only in type, resonance and drive, so each case
// sets just the fields the voicing functions read for it.
FilterSettings workingSettings (int model, float resonance, float drive)
{
    FilterSettings s;
    s.type = model;
    s.resonance = resonance;
    s.drive = drive;
    return s;
}

// One expected row of voicing factors for a model, in the order the test reads the FilterVoicing
// fields.
struct VoicingCase
{
    int model;
    float factors[12];
};

// One model of each family, then Diode HP 18 and 24 with their reshaped rows.
// clang-format off
constexpr VoicingCase voicingCases[] {
    { 16, { 0.92f, 1.0f, 1.0f, 0.66f, 0.0f, 0.012f, 0.0f, 0.0f, 1.2f, 0.945f, 0.98f, 0.18f } },
    { 38, { 0.99f, 1.14f, 0.86f, 0.82f, 0.0f, 0.034f, 0.012f, 0.06f, 0.8f, 0.988f, 0.97f, 0.22f } },
    {  4, { 0.94f, 0.88f, 1.32f, 0.78f, 0.0f, 0.04f, 0.018f, 0.08f, 0.52f, 0.965f, 0.72f, 0.36f } },
    {  0, { 1.08f, 0.92f, 1.12f, 1.12f, 0.018f, 0.17f, 0.21f, 0.58f, 0.56f, 1.03f, 0.84f, 0.58f } },
    {  6, { 1.01f, 1.18f, 0.78f, 1.02f, 0.0f, 0.155f, 0.088f, 0.2f, 1.04f, 1.018f, 0.92f, 0.48f } },
    {  7, { 1.1f, 0.86f, 1.22f, 1.2f, 0.032f, 0.3f, 0.42f, 0.82f, 0.36f, 1.055f, 0.7f, 0.6f } },
    {  5, { 1.01f, 1.03f, 0.88f, 1.24f, 0.04f, 0.26f, 0.26f, 0.46f, 0.48f, 1.02f, 0.78f, 0.58f } },
    { 18, { 1.15f, 0.88f, 1.15f, 1.26f, 0.045f, 0.36f, 0.62f, 0.94f, 0.22f, 1.06f, 0.66f, 0.7f } },
    { 12, { 1.02f, 0.98f, 0.96f, 1.14f, 0.028f, 0.22f, 0.15f, 0.42f, 0.72f, 1.02f, 0.78f, 0.5f } },
    { 22, { 1.0f, 0.96f, 0.94f, 1.06f, 0.018f, 0.145f, 0.11f, 0.3f, 0.72f, 0.995f, 0.82f, 0.36f } },
    { 10, { 1.1f, 0.9288f, 1.1468f, 1.032f, 0.032f, 0.186f, 0.2436f, 0.82f, 0.4248f, 0.9917f, 0.7f, 0.6f } },
    { 11, { 1.1f, 0.7912f, 1.342f, 1.368f, 0.05f, 0.426f, 0.6132f, 0.82f, 0.252f, 1.11302f, 0.7f, 0.6f } },
};
// clang-format on

TEST (FilterVoicing, FactorsPerFamilyAndDiodeHighpassModifiers)
{
    for (const auto& k : voicingCases)
    {
        SCOPED_TRACE (testing::Message() << "model " << k.model);
        // Voicing depends only on the model code; no settings or sample rate are passed.
        const FilterVoicing v = filterVoicing (k.model);
        // The order here must match the columns of voicingCases; swapping two fields would compare
        // each against the wrong expected value.
        const float got[12] { v.inputGain, v.cutoffScale, v.cutoffCurvePower, v.resonanceCurveWeight,
                              v.resonanceLinearWeight, v.bandEmphasis, v.driveColour, v.asymmetry,
                              v.highCutoffBlend, v.mainWeight, v.blendGain, v.blendAmount };
        // Failures name the factor from 1 to 12, so factor 1 is inputGain and factor 12 is
        // blendAmount.
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR (got[i], k.factors[i], 1e-5f) << "factor " << i + 1;
    }
}

// Models that share a voicing row must get identical factors, so a change to a family's row moves
// all its models at once; exact float equality is used because shared rows should yield the same
// stored values.
TEST (FilterVoicing, EveryModelOfAFamilySharesItsRowAndLiteCodesResolve)
{
    // Compares only five of the twelve fields, which is enough to tell the rows apart in the cases
    // below.
    const auto same = [] (int a, int b) {
        const FilterVoicing x = filterVoicing (a), y = filterVoicing (b);
        return x.inputGain == y.inputGain && x.cutoffScale == y.cutoffScale && x.blendAmount == y.blendAmount
               && x.resonanceCurveWeight == y.resonanceCurveWeight && x.asymmetry == y.asymmetry;
    };
    EXPECT_TRUE (same (1, 3));   // MG ladder
    EXPECT_TRUE (same (8, 47));  // warm: Warm HP 6 and Warm TPT Peak 12
    EXPECT_TRUE (same (9, 6));   // OTA
    EXPECT_TRUE (same (33, 22)); // multi-output
    EXPECT_TRUE (same (49, 3));  // MG Ladder 24 Lite
    // Models 10 and 7 differ here, while the factor test above shows 10 and 11 also differ from
    // each other through reshaped values.
    EXPECT_FALSE (same (10, 7)); // Diode HP 18 reshapes the diode row
}

// Expected resonance-curve output for one kernel at four resonances; the last column is also the
// value above which the curve stays flat.
struct CurveCase
{
    int kernel;
    float at[4]; // resonance 0.3, 0.7, 0.9, 1.0 (the cap)
};

// clang-format off
constexpr CurveCase curveCases[] {
    {  1, { 0.2107200f, 0.7492800f, 0.9000000f, 0.9000000f } },
    {  4, { 0.2387280f, 0.6307280f, 0.8583120f, 0.9200000f } },
    {  5, { 0.3741451f, 0.7524868f, 0.9258867f, 0.9300000f } },
    {  6, { 0.2517000f, 0.6657000f, 0.9063000f, 0.9200000f } },
    {  7, { 0.2007600f, 0.7092400f, 0.8800000f, 0.8800000f } },
    {  8, { 0.2067840f, 0.5467840f, 0.7443360f, 0.8200000f } },
    {  9, { 0.3160296f, 0.6365603f, 0.7836297f, 0.8400000f } },
    { 10, { 0.3834310f, 0.7472835f, 0.9000000f, 0.9000000f } },
    { 11, { 0.3702016f, 0.7210692f, 0.8789166f, 0.8900000f } },
    { 12, { 0.1509120f, 0.4677120f, 0.6756480f, 0.7600000f } },
    { 13, { 0.1509120f, 0.4677120f, 0.6756480f, 0.7600000f } },
    { 14, { 0.3620820f, 0.7052264f, 0.8595945f, 0.8800000f } },
    { 15, { 0.3545624f, 0.6907836f, 0.8420724f, 0.8800000f } },
    { 16, { 0.1548960f, 0.4796960f, 0.6927840f, 0.8000000f } },
    { 17, { 0.3608820f, 0.7024264f, 0.8559945f, 0.8800000f } },
    { 18, { 0.3452428f, 0.6721408f, 0.8191503f, 0.8700000f } },
    { 22, { 0.4433770f, 0.8212238f, 0.9400000f, 0.9400000f } },
    { 28, { 0.4735594f, 0.8065736f, 0.9100000f, 0.9100000f } },
    { 29, { 0.4427170f, 0.7528772f, 0.8800000f, 0.8800000f } },
    { 30, { 0.4130746f, 0.7019809f, 0.8218173f, 0.8400000f } },
    { 31, { 0.3929130f, 0.6671167f, 0.7807468f, 0.8200000f } },
    { 32, { 0.2553840f, 0.6805040f, 0.9100000f, 0.9100000f } },
    { 33, { 0.2553840f, 0.6805040f, 0.9100000f, 0.9100000f } },
    { 34, { 0.2553840f, 0.6805040f, 0.9100000f, 0.9100000f } },
    { 35, { 0.2553840f, 0.6805040f, 0.9100000f, 0.9100000f } },
    { 36, { 0.2553840f, 0.6805040f, 0.9100000f, 0.9100000f } },
    { 37, { 0.2161800f, 0.7788200f, 0.8800000f, 0.8800000f } },
    { 38, { 0.2161800f, 0.7788200f, 0.8800000f, 0.8800000f } },
    { 39, { 0.2161800f, 0.7788200f, 0.8800000f, 0.8800000f } },
    { 40, { 0.2161800f, 0.7788200f, 0.8800000f, 0.8800000f } },
    { 41, { 0.2161800f, 0.7788200f, 0.8800000f, 0.8800000f } },
};
// clang-format on

TEST (FilterVoicing, ResonanceCurvePerKernelUpToItsCap)
{
    // Resonance 1.0 is the top of the control range, so the fourth column doubles as the cap
    // value.
    constexpr float resonances[4] { 0.3f, 0.7f, 0.9f, 1.0f };
    for (const auto& k : curveCases)
    {
        SCOPED_TRACE (testing::Message() << "kernel " << k.kernel);
        // Zero resonance maps to exactly zero for every kernel listed.
        EXPECT_EQ (resonanceCurve (0.0f, k.kernel), 0.0f);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (resonanceCurve (resonances[i], k.kernel), k.at[i], 2e-6f) << "resonance " << resonances[i];
        // A resonance of 3 must give the cap again, within 1e-7, so out-of-range input is clamped
        // rather than extrapolated.
        EXPECT_NEAR (resonanceCurve (3.0f, k.kernel), k.at[3], 1e-7f);
        // Negative resonance clamps to 0 and gives exactly 0.
        EXPECT_EQ (resonanceCurve (-1.0f, k.kernel), 0.0f);
    }
}

// One mapping from a cutoff control in Hz to the kernel's working cutoff, which also depends on
// the model's resonance and the sample rate.
struct CutoffCurveCase
{
    float cutoffHz;
    int kernel;
    int model;
    float resonance;
    double sampleRate;
    float mappedHz;
};

// clang-format off
constexpr CutoffCurveCase cutoffCurveCases[] {
    { 1000.0f, 22, 3, 0.5f, 48000, 638.8013f },
    { 5000.0f, 1, 4, 0.8f, 44100, 2984.8207f },
    { 300.0f, 7, 8, 0.4f, 96000, 81.1997f },
    { 19000.0f, 4, 5, 1.0f, 48000, 18885.0500f },
    { 20.0f, 32, 38, 0.2f, 44100, 22.8821f },
    { 2500.0f, 9, 11, 0.9f, 44100, 1043.1503f },
    { 8000.0f, 29, 19, 0.6f, 48000, 6280.6128f },
    { 3000.0f, 14, 23, 0.5f, 44100, 3201.8939f },
    { 12000.0f, 28, 18, 0.3f, 96000, 9753.3886f },
    { 700.0f, 5, 7, 0.0f, 44100, 302.9841f },
};
// clang-format on

TEST (FilterVoicing, CutoffCurveMapsThroughTheFamilyPowerPullAndScale)
{
    for (const auto& k : cutoffCurveCases)
    {
        SCOPED_TRACE (testing::Message() << "model " << k.model << " at " << k.cutoffHz << " Hz");
        // Drive is 0 in each case, so only cutoff, kernel, model, resonance and rate shape the
        // result.
        const float got = filterCutoffCurve (k.cutoffHz, k.kernel, workingSettings (k.model, k.resonance, 0.0f), k.sampleRate);
        // The tolerance is relative, 2e-5 of the expected value, e.g. about 0.013 Hz at 638.8 Hz
        // and 0.38 Hz at 19 kHz.
        EXPECT_NEAR (got, k.mappedHz, k.mappedHz * 2e-5f);
    }
    // the bottom of the range stays at 20 Hz whatever the exponent; the top never passes the kernels' limit
    EXPECT_EQ (filterCutoffCurve (5.0f, 22, workingSettings (3, 0.0f, 0.0f), 44100.0), 20.0f);
    // 17640 is 0.4 times 44100, the same top limit that clampFilterCutoff gives at this rate.
    EXPECT_EQ (filterCutoffCurve (30000.0f, 9, workingSettings (9, 1.0f, 0.0f), 44100.0), 17640.0f);
}

// Expected ceiling for one kernel when a 19 kHz cutoff is asked for at each of three rates.
struct CeilingCase
{
    int kernel;
    float at[3]; // 44.1, 48 and 96 kHz
};

// clang-format off
constexpr CeilingCase ceilingCases[] {
    { 1, { 13891.500f, 15120.000f, 15800.000f } },
    { 4, { 13450.500f, 14640.000f, 15800.000f } },
    { 5, { 13009.500f, 14160.000f, 15800.000f } },
    { 6, { 13009.500f, 14160.000f, 15800.000f } },
    { 22, { 17640.000f, 19000.000f, 19000.000f } },
    { 32, { 13891.500f, 15120.000f, 15800.000f } },
    { 37, { 13891.500f, 15120.000f, 15800.000f } },
    { 12, { 17640.000f, 19000.000f, 19000.000f } },
};
// clang-format on

TEST (FilterVoicing, KernelCeilingsAndCutoffClamp)
{
    // At 44.1 and 48 kHz the first rows scale with the rate, e.g. kernel 1 gives 0.315·44100 =
    // 13891.5 and 0.315·48000 = 15120, kernel 4 uses 0.305 and kernels 5 and 6 use 0.295. At 96
    // kHz these rows stop at 15800. Kernels 22 and 12 follow the general clamp instead.
    constexpr double rates[3] { 44100.0, 48000.0, 96000.0 };
    for (const auto& k : ceilingCases)
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ (kernelCutoffCeiling (19000.0f, k.kernel, rates[i]), k.at[i])
                << "kernel " << k.kernel << " at " << rates[i];
    // The ceiling also lifts a cutoff below 20 Hz up to 20 Hz.
    EXPECT_EQ (kernelCutoffCeiling (5.0f, 4, 48000.0), 20.0f);
    EXPECT_EQ (clampFilterCutoff (5.0f, 48000.0), 20.0f);
    // 0.4·48000 = 19200 is above 19000, so the fixed 19000 limit wins at 48 kHz.
    EXPECT_EQ (clampFilterCutoff (25000.0f, 48000.0), 19000.0f);
    // At 44.1 kHz 0.4·44100 = 17640 is the smaller limit and wins.
    EXPECT_EQ (clampFilterCutoff (25000.0f, 44100.0), 17640.0f);
}

// Expected high-cutoff factor for a cutoff, rate and kernel; rows with 0 pin cases where the
// factor stays shut.
struct HighCutoffCase
{
    float cutoffHz;
    double sampleRate;
    int kernel;
    float factor;
};

// clang-format off
constexpr HighCutoffCase highCutoffCases[] {
    { 6000.0f, 44100, 1, 0.0000000f },
    { 10000.0f, 44100, 1, 0.0415937f },
    { 10000.0f, 44100, 4, 0.0316904f },
    { 12000.0f, 48000, 22, 0.0289328f },
    { 9000.0f, 48000, 28, 0.0051088f },
    { 17000.0f, 48000, 32, 0.1050000f },
    { 12000.0f, 44100, 12, 0.0000000f },
    { 6394.0f, 44100, 37, 0.0000000f },
};
// clang-format on

TEST (FilterVoicing, HighCutoffFactorOpensAboveAThirdOfTheRateForLowpassKernels)
{
    // The absolute tolerance of 1e-6 also makes each zero row demand a value within 1e-6 of 0.
    for (const auto& k : highCutoffCases)
        EXPECT_NEAR (kernelHighCutoffFactor (k.cutoffHz, k.sampleRate, k.kernel), k.factor, 1e-6f)
            << "kernel " << k.kernel << " at " << k.cutoffHz << " Hz";
}

// One input sample through the input stage for a given model, resonance and drive, with its
// expected output.
struct InputStageCase
{
    float input;
    int model;
    float resonance;
    float drive;
    float output;
};

// Every branch of the input stage: MG, MS20, warm, Pro TPT and kernels 4..6, multi-output, the rest.
// clang-format off
constexpr InputStageCase inputStageCases[] {
    { 0.5f, 0, 0.5f, 0.3f, 0.9350086f },
    { 0.5f, 3, 0.9f, 0.0f, 0.7627071f },
    { -0.8f, 18, 0.7f, 0.5f, -0.9594661f },
    { 0.3f, 19, 0.2f, 0.9f, 0.7044814f },
    { 0.6f, 4, 0.5f, 0.05f, 0.4307884f },
    { 0.6f, 8, 0.95f, 0.4f, 0.6213248f },
    { 0.4f, 38, 0.6f, 0.2f, 0.3777654f },
    { 0.4f, 43, 0.3f, 0.7f, 0.4654038f },
    { -0.7f, 5, 0.8f, 0.1f, -0.5636444f },
    { 0.7f, 7, 0.5f, 0.5f, 0.7817801f },
    { 0.2f, 6, 0.9f, 1.0f, 0.3634150f },
    { 0.5f, 25, 0.6f, 0.3f, 0.5817109f },
    { 0.5f, 12, 0.5f, 0.2f, 0.6340540f },
    { 0.5f, 16, 0.4f, 0.6f, 0.8431518f },
    { 1.5f, 9, 0.7f, 0.8f, 0.9700003f },
    { -3.0f, 10, 1.0f, 1.0f, -0.9614724f },
};
// clang-format on

TEST (FilterVoicing, InputStagePerFamily)
{
    // Resonance and drive vary per row, so each family branch is checked away from the control
    // defaults.
    for (const auto& k : inputStageCases)
    {
        SCOPED_TRACE (testing::Message() << "model " << k.model << " r " << k.resonance << " d " << k.drive);
        // Tolerance 3e-6 is absolute, so it covers both small and near-unity outputs.
        EXPECT_NEAR (filterInputStage (k.input, workingSettings (k.model, k.resonance, k.drive)), k.output, 3e-6f);
    }
}

TEST (FilterVoicing, InputStageStaysWithinItsWindowAndPassesNaNToTheCore)
{
    for (int model = 0; model < 48; ++model)
    {
        const FilterSettings s = workingSettings (model, 1.0f, 1.0f);
        EXPECT_LE (std::abs (filterInputStage (1.0e4f, s)), 2.2f) << model;
        EXPECT_LE (std::abs (filterInputStage (-1.0e4f, s)), 2.2f) << model;
    }
    EXPECT_TRUE (std::isnan (filterInputStage (std::numeric_limits<float>::quiet_NaN(), workingSettings (3, 0.5f, 0.5f))));
}
} // namespace
} // namespace rsq::dsp
