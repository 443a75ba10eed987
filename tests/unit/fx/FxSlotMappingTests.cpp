/*
 * Checks the functions that turn a slot's sixteen parameters into each effect's settings record:
 * rounding helpers, the delay, reverb, EQ, saturator, distortion, chorus and hyper dimension
 * mappings, clamping of out-of-range and non-finite values, and the activation threshold. The last
 * three tests look at the slot's effective-settings calls and the cache behind them. params builds
 * an array from 1-based numbers, and expectFloatCases runs one mapping over rows that each name a
 * float field and its expected value. Rows that test a parameter at 0 also set p1, so that the
 * array is not all zero.
 */
#include "dsp/fx/FxSlot.h"
#include "dsp/fx/FxSlotMappings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>

namespace rsq::dsp
{
namespace
{
// Slot parameters from (number 1..16, value) pairs; the rest 0.
SlotParameters params (std::initializer_list<std::pair<int, float>> values)
{
    // Value-initialised, so every parameter not named stays 0.
    SlotParameters p {};
    for (const auto& [n, v] : values)
        p[static_cast<size_t> (n - 1)] = v;
    return p;
}

template <typename Settings>
struct FloatCase
{
    SlotParameters params;
    // Member pointer to the float field of the mapped record that the row checks.
    float Settings::*field;
    float expected;
};

template <typename Settings, typename Mapping>
void expectFloatCases (std::initializer_list<FloatCase<Settings>> cases, const Settings& group, Mapping map)
{
    int row = 0;
    for (const auto& c : cases)
    {
        EXPECT_NEAR (map (c.params, group).*(c.field), c.expected, 1e-4f * std::max (1.0f, std::abs (c.expected)))
            << "row " << row;
        ++row;
    }
}

// nearestInteger rounds halves up (2.5 to 3, 3.5 to 4). nearestEvenInteger rounds halves to the
// even neighbour (0.5 to 0, 1.5 and 2.5 to 2), and anything past a half, such as 0.51, up.
TEST (FxSlotMappingTest, Rounding)
{
    EXPECT_EQ (nearestInteger (3.5f), 4);
    EXPECT_EQ (nearestInteger (2.5f), 3);
    EXPECT_EQ (nearestEvenInteger (2.5f), 2);
    EXPECT_EQ (nearestEvenInteger (1.5f), 2);
    EXPECT_EQ (nearestEvenInteger (0.5f), 0);
    EXPECT_EQ (nearestEvenInteger (0.51f), 1);
}

TEST (FxSlotMappingTest, Delay)
{
    // p3 at 1 gives feedbackL 0.64, the same ceiling that group mode applies to feedback.
    DelaySettings group;
    // In the rows below, a mapped saturate or cross-feedback that falls under these group values
    // leaves the group's value in place.
    group.saturate = 0.3f;
    group.crossFeedback = 0.25f;
    // Kept whenever p14 is inactive.
    group.filterFreqL = 3000.0f;
    group.filterResoL = 0.2f;
    // The right resonance 0.7 differs from the left 0.2, so the rows show which side is copied:
    // with p16 inactive, the right side takes the group's left value.
    group.filterResoR = 0.7f;
    using D = DelaySettings;
    // clang-format off
    expectFloatCases<D> ({
        { params ({ { 1, 0.3f } }),  &D::mixL,          0.3f },
        { params ({ { 3, 0.5f } }),  &D::feedbackL,     0.44f },
        { params ({ { 3, 1.0f } }),  &D::feedbackL,     0.64f },
        { params ({ { 4, 0.75f } }), &D::offsetL,       0.5f },
        { params ({ { 1, 0.1f } }),  &D::offsetL,      -1.0f },  // slot mode: p4 = 0 maps too
        { params ({ { 7, 0.25f } }), &D::feedbackR,     0.22f },
        { params ({ { 8, 0.2f } }),  &D::saturate,      0.3f },   // 0.224 below the group
        { params ({ { 8, 0.5f } }),  &D::saturate,      0.56f },
        { params ({ { 8, 1.0f } }),  &D::saturate,      0.58f },
        { params ({ { 12, 0.2f } }), &D::crossFeedback, 0.25f },  // group is larger
        { params ({ { 12, 1.0f } }), &D::crossFeedback, 0.3f },
        { params ({ { 13, 0.5f } }), &D::modAmount,     0.16f },
        { params ({ { 14, 0.5f } }), &D::filterFreqL,   2828.427f },
        { params ({ { 1, 0.5f } }),  &D::filterFreqL,   3000.0f }, // p14 inactive keeps the group
        { params ({ { 15, 1.0f } }), &D::filterFreqR,   16000.0f },
        { params ({ { 1, 0.5f } }),  &D::filterResoR,   0.2f },   // the group's left resonance
        { params ({ { 16, 0.5f } }), &D::filterResoL,   0.5f },
        { params ({ { 16, 0.5f } }), &D::filterResoR,   0.5f },
        { params ({ { 16, 0.1f } }), &D::filterResoR,   0.2f },
    }, group, mapDelaySlotParams);
    // clang-format on

    // clang-format off
    const struct { float p2; int division; } divisions[] = { { 0.0f, 0 }, { 0.0714f, 0 }, { 0.5f, 4 }, { 1.0f, 7 } };
    // clang-format on
    for (const auto& d : divisions)
    {
        // Across eight divisions, p2 = 0.5 selects 4 and p2 = 1 selects 7, while 0.0714 still
        // selects 0. timeR follows p6 the same way, with p1 set beside it.
        EXPECT_EQ (mapDelaySlotParams (params ({ { 2, d.p2 } }), group).timeL, d.division) << d.p2;
        EXPECT_EQ (mapDelaySlotParams (params ({ { 6, d.p2 }, { 1, 1.0f } }), group).timeR, d.division) << d.p2;
    }

    // Side selector of p9 (sync), p10 (dotted), p11 (triplet).
    // clang-format off
    const struct { float x; bool left, right; } sides[] = {
        { 0.0f,   false, false }, { 0.166f, false, false }, { 0.167f, true, false }, { 0.49f, true, false },
        { 0.5f,   false, true },  { 0.832f, false, true },  { 0.833f, true, true },   { 0.9f,  true, true },
    };
    // clang-format on
    for (const auto& s : sides)
    {
        // p9, p10 and p11 each pick a side in the order neither, left, right, both. The rows place
        // the changes between 0.166 and 0.167, at 0.5, and between 0.832 and 0.833.
        const auto sync = mapDelaySlotParams (params ({ { 9, s.x }, { 1, 0.5f } }), group);
        const auto dot = mapDelaySlotParams (params ({ { 10, s.x }, { 1, 0.5f } }), group);
        const auto tri = mapDelaySlotParams (params ({ { 11, s.x }, { 1, 0.5f } }), group);
        EXPECT_EQ (std::pair (sync.syncL, sync.syncR), std::pair (s.left, s.right)) << s.x;
        EXPECT_EQ (std::pair (dot.dotL, dot.dotR), std::pair (s.left, s.right)) << s.x;
        EXPECT_EQ (std::pair (tri.triL, tri.triR), std::pair (s.left, s.right)) << s.x;
    }
}

TEST (FxSlotMappingTest, Reverb)
{
    ReverbSettings group;
    // p12 values of 0 and 0.125 both leave the group's type 2; from 0.25 on, the rows step through
    // types 0, 1, 2 and 3.
    group.type = 2;
    group.diffusion = 0.4f;
    using R = ReverbSettings;
    // Reverb rows also go through clampReverbSettings, so its floors on the low and high cuts show
    // in the expected values.
    const auto mapped = [] (const SlotParameters& p, const R& g) { return clampReverbSettings (mapReverbSlotParams (p, g)); };
    // clang-format off
    expectFloatCases<R> ({
        { params ({ { 1, 1.0f } }),   &R::mix,       0.62f },
        { params ({ { 1, 0.25f } }),  &R::mix,       0.28f },
        { params ({ { 2, 0.5f } }),   &R::predelay,  0.09f },
        { params ({ { 3, 0.5f } }),   &R::decay,     5.1f },
        { params ({ { 4, 0.9f } }),   &R::feedback,  0.62f },
        { params ({ { 5, 0.3f } }),   &R::earlyLate, 0.3f },
        { params ({ { 6, 0.3f } }),   &R::damp,      0.3f },
        { params ({ { 7, 0.3f } }),   &R::size,      0.3f },
        { params ({ { 8, 0.3f } }),   &R::width,     0.3f },
        { params ({ { 9, 0.5f } }),   &R::modulate,  0.18f },
        { params ({ { 10, 0.0f }, { 1, 0.1f } }), &R::lowCut, 100.0f },  // 40 Hz, limited
        { params ({ { 10, 1.0f } }),  &R::lowCut,    1000.0f },
        { params ({ { 11, 0.0f }, { 1, 0.1f } }), &R::highCut, 4200.0f }, // 2500 Hz, limited
        { params ({ { 11, 0.5f } }),  &R::highCut,   7071.07f },
        { params ({ { 11, 1.0f } }),  &R::highCut,   18500.0f },
        { params ({ { 13, 0.6f } }),  &R::diffusion, 0.6f },
        { params ({ { 1, 0.5f } }),   &R::diffusion, 0.4f },   // p13 inactive keeps the group
    }, group, mapped);
    // clang-format on

    // clang-format off
    const struct { float p12; int type; } types[] = {
        { 0.0f, 2 }, { 0.125f, 2 }, { 0.25f, 0 }, { 0.375f, 1 }, { 0.5f, 1 }, { 0.625f, 1 }, { 0.75f, 2 }, { 0.875f, 3 }, { 1.0f, 3 },
    };
    // clang-format on
    for (const auto& t : types)
        EXPECT_EQ (mapReverbSlotParams (params ({ { 12, t.p12 }, { 1, 0.5f } }), group).type, t.type) << t.p12;
}

TEST (FxSlotMappingTest, Equaliser)
{
    EqSettings group;
    group.outputGain = 5.0f;
    const auto eq = mapEqSlotParams (params ({ { 1, 1.0f }, { 2, 1.0f }, { 3, 1.0f }, { 5, 1.0f }, { 6, 0.5f },
                                               { 7, 1.0f }, { 8, 0.5f } }),
                                     group);
    // clang-format off
    const struct { float freq, q, gain; int type; } bands[3] = {
        {   420.0f, 3.75f, 12.0f, 1 },
        {   240.0f, 6.25f,  0.0f, 0 },
        { 18000.0f, 2.0f, -12.0f, 2 },
    };
    // clang-format on
    for (size_t b = 0; b < 3; ++b)
    {
        EXPECT_NEAR (eq.bands[b].freq, bands[b].freq, 0.01f) << b;
        EXPECT_NEAR (eq.bands[b].q, bands[b].q, 1e-5f) << b;
        EXPECT_NEAR (eq.bands[b].gain, bands[b].gain, 1e-5f) << b;
        EXPECT_EQ (eq.bands[b].type, bands[b].type) << b;
    }
    // With p1 to p3 and p5 to p8 set, the output gain still comes from the group.
    EXPECT_EQ (eq.outputGain, 5.0f);
    // p4 alone moves band 1 to 4200 Hz. p2 = 0.5 puts band 0 at 40 Hz, against 420 Hz at p2 = 1.
    EXPECT_NEAR (mapEqSlotParams (params ({ { 4, 1.0f } }), group).bands[1].freq, 4200.0f, 0.01f);
    EXPECT_NEAR (mapEqSlotParams (params ({ { 2, 0.5f } }), group).bands[0].freq, 40.0f, 1e-4f);
}

// midDrive copies globalDrive from p2 until p7 is active, and p6 spans -9 to +9 dB of output gain.
// Among the choices, p8 = 0.001 still keeps the group's type 3 while 0.05 gives 0. p9 and p10 at 0
// keep the group's bands and quality.
TEST (FxSlotMappingTest, Saturator)
{
    SaturatorSettings group;
    group.type = 3;
    group.bands = 1;
    group.quality = 2;
    using S = SaturatorSettings;
    // clang-format off
    expectFloatCases<S> ({
        { params ({ { 1, 0.4f } }),              &S::mix,         0.4f },
        { params ({ { 2, 0.4f } }),              &S::globalDrive, 0.4f },
        { params ({ { 2, 0.4f } }),              &S::midDrive,    0.4f }, // p7 inactive: p2
        { params ({ { 2, 0.4f }, { 7, 0.9f } }), &S::midDrive,    0.9f },
        { params ({ { 3, 0.2f } }),              &S::lowDrive,    0.2f },
        { params ({ { 4, 0.2f } }),              &S::highDrive,   0.2f },
        { params ({ { 5, 0.2f } }),              &S::airDrive,    0.2f },
        { params ({ { 6, 0.0f }, { 1, 1.0f } }), &S::outputGain, -9.0f },
        { params ({ { 6, 1.0f } }),              &S::outputGain,  9.0f },
    }, group, mapSaturatorSlotParams);
    // clang-format on

    // clang-format off
    const struct { int n; float value; int S::*field; int expected; } choices[] = {
        { 8, 0.001f, &S::type, 3 }, { 8, 0.25f, &S::type, 1 }, { 8, 0.5f, &S::type, 2 }, { 8, 1.0f, &S::type, 5 },
        { 8, 0.05f, &S::type, 0 },
        { 9, 0.0f, &S::bands, 1 },  { 9, 0.25f, &S::bands, 0 }, { 9, 0.75f, &S::bands, 2 },
        { 10, 0.0f, &S::quality, 2 }, { 10, 0.25f, &S::quality, 0 }, { 10, 0.5f, &S::quality, 1 },
    };
    // clang-format on
    for (const auto& c : choices)
        EXPECT_EQ (mapSaturatorSlotParams (params ({ { c.n, c.value }, { 1, 0.5f } }), group).*(c.field), c.expected)
            << "p" << c.n << " = " << c.value;
}

// p3 = 0 gives tone -1, p4 = 1 a post gain of 12 dB, and p5 spans 180 Hz to 10.8 kHz of EQ
// frequency. p6 at its middle leaves the EQ boost at 0.
TEST (FxSlotMappingTest, Distortion)
{
    DistortionSettings group;
    group.type = 4;
    group.oversampling = 2;
    using D = DistortionSettings;
    // clang-format off
    expectFloatCases<D> ({
        { params ({ { 1, 0.4f } }), &D::mix,      0.4f },
        { params ({ { 2, 0.4f } }), &D::drive,    0.4f },
        { params ({ { 3, 0.0f }, { 1, 1.0f } }), &D::tone, -1.0f },
        { params ({ { 4, 1.0f } }), &D::postGain, 12.0f },
        { params ({ { 5, 1.0f } }), &D::eqFreq,   10800.0f },
        { params ({ { 5, 0.0f }, { 1, 1.0f } }), &D::eqFreq, 180.0f },
        { params ({ { 6, 0.5f } }), &D::eqBoost,  0.0f },
    }, group, mapDistortionSlotParams);
    // clang-format on
    EXPECT_EQ (mapDistortionSlotParams (params ({ { 7, 0.001f } }), group).type, 4);
    // p7 = 0.001 keeps the group's type 4, while 0.5 selects 2.
    EXPECT_EQ (mapDistortionSlotParams (params ({ { 7, 0.5f } }), group).type, 2);
    // With p8 inactive the group's oversampling 2 stays; p8 = 0.25 gives 0 and p8 = 1 gives 2.
    EXPECT_EQ (mapDistortionSlotParams (params ({ { 1, 0.5f } }), group).oversampling, 2);
    EXPECT_EQ (mapDistortionSlotParams (params ({ { 8, 0.25f } }), group).oversampling, 0);
    EXPECT_EQ (mapDistortionSlotParams (params ({ { 8, 1.0f } }), group).oversampling, 2);
}

// The chorus mapping leaves predelay and shift1 at their group values. Feedback spans -0.8 to 0.8,
// and p4 = 1 sets the rate to 6.05.
TEST (FxSlotMappingTest, ChorusAndHyperDimension)
{
    ChorusSettings group;
    group.predelay = 0.02f;
    group.shift1 = 0.5f;
    group.mix = 0.9f;
    using C = ChorusSettings;
    // clang-format off
    expectFloatCases<C> ({
        { params ({ { 1, 0.3f } }), &C::mix,      0.3f },
        { params ({ { 2, 0.3f } }), &C::depth,    0.3f },
        { params ({ { 3, 0.0f }, { 1, 1.0f } }), &C::feedback, -0.8f },
        { params ({ { 3, 1.0f } }), &C::feedback, 0.8f },
        { params ({ { 4, 1.0f } }), &C::rate,     6.05f },
        { params ({ { 6, 1.0f } }), &C::lowCut,   1000.0f },
        { params ({ { 7, 1.0f } }), &C::highCut,  20000.0f },
        { params ({ { 7, 1.0f } }), &C::predelay, 0.02f },  // stays as in the group
        { params ({ { 7, 1.0f } }), &C::shift1,   0.5f },
    }, group, mapChorusSlotParams);
    // For hyper dimension one parameter can set two fields: p3 sets depth and shift1, p4 feedback
    // and offset, p5 predelay and shift2. p6 = 0 gives mix 0 rather than the group's 0.9.
    expectFloatCases<C> ({
        { params ({ { 2, 1.0f } }), &C::rate,      2.63f },
        { params ({ { 3, 1.0f } }), &C::depth,     0.9f },
        { params ({ { 3, 1.0f } }), &C::shift1,    0.62f },
        { params ({ { 4, 0.0f }, { 1, 1.0f } }), &C::feedback, -0.18f },
        { params ({ { 4, 1.0f } }), &C::offset,    0.4f },
        { params ({ { 5, 1.0f } }), &C::predelay,  0.034f },
        { params ({ { 5, 1.0f } }), &C::shift2,    0.06f },
        { params ({ { 6, 0.0f }, { 1, 1.0f } }), &C::mix, 0.0f }, // nothing from the group
        { params ({ { 7, 1.0f } }), &C::lowCut,    800.0f },
        { params ({ { 8, 1.0f } }), &C::highCut,   17500.0f },
    }, group, mapHyperSlotParams);
    // clang-format on
    EXPECT_EQ (mapChorusSlotParams (params ({ { 5, 0.5f } }), group).voices, 5);
    // Chorus voices come from p5: 0.5 gives 5 and 1 gives 8.
    EXPECT_EQ (mapChorusSlotParams (params ({ { 5, 1.0f } }), group).voices, 8);
    // Hyper dimension voices come from p1, 0.25 giving 4 and 1 giving 8; with p1 at 0 and only p2
    // set, the count is 2.
    EXPECT_EQ (mapHyperSlotParams (params ({ { 1, 0.25f } }), group).voices, 4);
    EXPECT_EQ (mapHyperSlotParams (params ({ { 1, 1.0f } }), group).voices, 8);
    EXPECT_EQ (mapHyperSlotParams (params ({ { 2, 1.0f } }), group).voices, 2);
}

TEST (FxSlotMappingTest, ParametersAreClampedAndNonFiniteOnesActAsZero)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    DistortionSettings group;
    // Parameters are held to 0..1 before mapping: 3 acts as 1 and -3 as 0.
    EXPECT_EQ (mapDistortionSlotParams (params ({ { 1, 3.0f } }), group).mix, 1.0f);
    EXPECT_EQ (mapDistortionSlotParams (params ({ { 1, -3.0f } }), group).mix, 0.0f);
    // NaN and infinity act as 0.
    EXPECT_EQ (mapDistortionSlotParams (params ({ { 1, nan } }), group).mix, 0.0f);
    EXPECT_EQ (mapDistortionSlotParams (params ({ { 1, inf } }), group).mix, 0.0f);
    // An array holding only non-finite values counts as inactive.
    EXPECT_FALSE (slotParametersActive (params ({ { 3, nan }, { 4, inf }, { 5, -inf } })));
    EXPECT_TRUE (slotParametersActive (params ({ { 3, -0.2f } })));
    // A single value counts as active from 0.0002 up; 0.0001 and negative values do not.
    EXPECT_FALSE (FxSlotSettings::isParamActive (-0.2f));
    EXPECT_FALSE (FxSlotSettings::isParamActive (0.0001f));
    EXPECT_TRUE (FxSlotSettings::isParamActive (0.0002f));
}

// Each test gets a fresh slot on the heap, with default slot settings and snapshot.
struct EffectiveSettingsTest : ::testing::Test
{
    std::unique_ptr<FxSlot> slot = std::make_unique<FxSlot>();
    FxSlotSettings settings;
    ParameterSnapshot snapshot;
};

TEST_F (EffectiveSettingsTest, GroupModeStillAppliesTheSafetyClamps)
{
    snapshot.delay.mixL = 1.0f;
    snapshot.delay.feedbackL = 0.95f;
    snapshot.reverb.mix = 1.0f;
    // In group mode the delay's mix is capped at 0.42 and its feedback at 0.64, and the reverb's
    // mix at 0.68, while the EQ record passes through unchanged.
    const auto& delay = slot->effectiveDelaySettings (snapshot.delay, settings, false);
    EXPECT_EQ (delay.mixL, 0.42f);
    EXPECT_EQ (delay.feedbackL, 0.64f);
    EXPECT_EQ (slot->effectiveReverbSettings (snapshot.reverb, settings, false).mix, 0.68f);
    EXPECT_EQ (slot->effectiveEqSettings (snapshot.eq, settings, false), snapshot.eq);
}

TEST_F (EffectiveSettingsTest, OneParameterAt0Point0002SwitchesTheWholeTypeToSlotMode)
{
    // p1 = 0.0002, the smallest active value, maps straight to mix; every other parameter is 0.
    settings.params[0] = 0.0002f;
    snapshot.distortion.drive = 0.8f;
    snapshot.distortion.type = 3;
    const bool active = slotParametersActive (settings.params);
    ASSERT_TRUE (active);
    const auto& d = slot->effectiveDistortionSettings (snapshot.distortion, settings, active);
    EXPECT_EQ (d.mix, 0.0002f);
    EXPECT_EQ (d.drive, 0.0f);      // mapped from p2 = 0
    EXPECT_EQ (d.postGain, -12.0f); // mapped from p4 = 0
    EXPECT_EQ (d.type, 3);          // p7 inactive: the group's
}

// The cache is probed by writing 123 into its stored mix: a call that returns 123 reused the
// record, and any other value means it was resolved again.
TEST_F (EffectiveSettingsTest, TheCacheHoldsItsRecordUntilAnInputChanges)
{
    const auto firstCall = [&] { return slot->effectiveSaturatorSettings (snapshot.saturator, settings, false).mix; };
    firstCall();
    slot->saturatorCache.effective.mix = 123.0f; // visible only while the cache is current
    EXPECT_EQ (firstCall(), 123.0f);
    settings.mix = 0.7f; // slot settings do not matter while its parameters are inactive
    EXPECT_EQ (firstCall(), 123.0f);

    snapshot.saturator.globalDrive = 0.5f; // a group field moved
    // After a group field changes, the call resolves afresh and returns the group's own mix.
    EXPECT_EQ (firstCall(), snapshot.saturator.mix);

    settings.params[1] = 0.5f; // slot mode: a change of any slot setting counts
    // In slot mode, p2 = 0.5 maps to globalDrive 0.5.
    EXPECT_EQ (slot->effectiveSaturatorSettings (snapshot.saturator, settings, true).globalDrive, 0.5f);
    slot->saturatorCache.effective.mix = 123.0f;
    EXPECT_EQ (slot->effectiveSaturatorSettings (snapshot.saturator, settings, true).mix, 123.0f);
    settings.toMaster = 0.5f;
    // Changing toMaster makes the call resolve again, and mix then comes from p1, which is 0.
    EXPECT_EQ (slot->effectiveSaturatorSettings (snapshot.saturator, settings, true).mix, 0.0f);

    // A field that is not a number never matches: the record is resolved again every time, with the
    // field at its default.
    snapshot.saturator.outputGain = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal to itself, so the stored copy never matches. Each call resolves again,
    // and the NaN output gain is stored as 0, its default.
    for (int n = 0; n < 3; ++n)
    {
        slot->saturatorCache.effective.mix = 123.0f;
        EXPECT_EQ (slot->effectiveSaturatorSettings (snapshot.saturator, settings, false).mix, snapshot.saturator.mix);
        EXPECT_EQ (slot->saturatorCache.effective.outputGain, 0.0f);
    }

    // reset clears the cache's valid flag but keeps the cached slot settings, so the next call
    // resolves again.
    slot->reset();
    EXPECT_FALSE (slot->saturatorCache.valid);
    EXPECT_EQ (slot->cachedSlotSettings, settings); // copies stay, only the flags clear
}
} // namespace
} // namespace rsq::dsp
