/*
 * Unit tests for the modulation matrix and its offset record. A route is built on a default
 * ParameterSnapshot, evaluateModulationMatrix turns it and a ModulationSources record into
 * ModulationOffsets, and applyModulationOffsets writes those offsets back onto a copy of the
 * snapshot. The tests fix the scale each target applies to an amount, the clamps on applied sums,
 * how source indices are read, how a route's curve and polarity shape a value, and the helpers
 * that scale envelope times, shift voice levels and convert step rates.
 */
#include "dsp/mod/ModulationMatrix.h"
#include "dsp/mod/ModulationOffsets.h"
#include "dsp/mod/ModulationSources.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rsq::dsp;

namespace
{
// Builds a default snapshot with one enabled slot, slot 0 unless another index is given, so the
// matrix output comes from that single route alone. The slot's other fields, such as bipolar, keep
// their defaults.
ParameterSnapshot withRoute (int source, int target, float amount, int slot = 0)
{
    ParameterSnapshot s;
    auto& r = s.modSlots[(size_t) slot];
    r.enabled = true;
    r.source = source;
    r.target = target;
    r.amount = amount;
    return s;
}

// With default sources, only Constant-style sources give a nonzero value, so the threshold and
// scaling tests need no source setup.
ModulationOffsets run (const ParameterSnapshot& s, ModulationSources sources = {})
{
    return evaluateModulationMatrix (s, sources);
}
} // namespace

TEST (ModulationMatrix, AmountThreshold)
{
    // Constant reads 1.0, so the pan offset equals the amount. 0.00001 is dropped entirely, while
    // 0.0001 passes through unchanged, so the cutoff for tiny amounts lies between those two
    // values.
    EXPECT_TRUE (run (withRoute (ModSource::Constant, ModTarget::Pan, 0.00001f)).isZero());
    EXPECT_NEAR (run (withRoute (ModSource::Constant, ModTarget::Pan, 0.0001f)).pan, 0.0001f, 1e-9f);
}

TEST (ModulationMatrix, SourceValues)
{
    ModulationSources sources;
    sources.at (ModSource::Macro1 + 2) = 0.3f;
    sources.at (ModSource::Cc74) = 0.9f;
    EXPECT_EQ (modulationSourceValue (ModSource::Constant, sources), 1.0f);
    EXPECT_EQ (modulationSourceValue (ModSource::ConstantTenth, sources), 0.1f);
    // Raw index 5 is expected to read the slot written through Macro1 + 2. Indices 0 and 29 are
    // expected to read 0 with these sources.
    EXPECT_EQ (modulationSourceValue (5, sources), 0.3f);
    EXPECT_EQ (modulationSourceValue (ModSource::Cc74, sources), 0.9f);
    EXPECT_EQ (modulationSourceValue (0, sources), 0.0f);
    EXPECT_EQ (modulationSourceValue (29, sources), 0.0f);

    MidiControllerState controllers;
    controllers.cc11 = 0.4f;
    controllers.pitchWheel = -0.5f;
    // fromControllers copies each controller field into its named source slot, including negative
    // values such as the pitch wheel.
    const auto copied = ModulationSources::fromControllers (controllers);
    EXPECT_EQ (copied.at (ModSource::Cc11), 0.4f);
    EXPECT_EQ (copied.at (ModSource::PitchWheel), -0.5f);
}

TEST (ModulationMatrix, ShapingClampsAndCurves)
{
    // The curve sets an exponent on the magnitude and the sign is kept. Curve 1 gives 0.25^0.25 ≈
    // 0.7071, curve -1 gives 0.25^4 = 0.00390625, and -0.25 mirrors to -0.7071. With bipolar false
    // a negative input becomes 0 and a positive one passes. With bipolar true the result is
    // clamped to [-1, 1].
    EXPECT_NEAR (shapeModulation (0.25f, 1.0f, true), 0.70710678f, 1e-6f);
    EXPECT_NEAR (shapeModulation (0.25f, -1.0f, true), 0.00390625f, 1e-7f);
    EXPECT_NEAR (shapeModulation (-0.25f, 1.0f, true), -0.70710678f, 1e-6f);
    EXPECT_EQ (shapeModulation (-0.6f, 0.0f, false), 0.0f);
    EXPECT_EQ (shapeModulation (0.6f, 0.0f, false), 0.6f);
    EXPECT_EQ (shapeModulation (3.0f, 0.0f, true), 1.0f);
    EXPECT_EQ (shapeModulation (-3.0f, 0.0f, true), -1.0f);
}

TEST (ModulationMatrix, UnipolarRouteTakesOnlyThePositiveHalf)
{
    auto s = withRoute (ModSource::LfoA, ModTarget::Gain, 1.0f);
    ModulationSources sources;
    sources.at (ModSource::LfoA) = -0.5f;
    // The source is -0.5. A unipolar route drops it to 0, while a bipolar route passes it with
    // amount 1.
    s.modSlots[0].bipolar = false;
    EXPECT_EQ (run (s, sources).gain, 0.0f);
    s.modSlots[0].bipolar = true;
    EXPECT_EQ (run (s, sources).gain, -0.5f);
}

TEST (ModulationMatrix, TargetsReceiveScaledContributions)
{
    struct Case
    {
        int target;
        float amount;
        // A pointer to member lets one loop check a different ModulationOffsets field for each
        // target.
        float ModulationOffsets::*field;
        float expected;
    };
    // Per-unit scales implied by the table: PitchCoarse 1200 cents, PitchFine 100 cents,
    // FilterCutoff 4 (0.5 gives 2.0), LfoARate 3, EnvARelease 3. The remaining targets take the
    // amount unchanged.
    const Case cases[] = {
        { ModTarget::PitchCoarse, 1.0f, &ModulationOffsets::pitchCents, 1200.0f },
        { ModTarget::PitchFine, 0.5f, &ModulationOffsets::pitchCents, 50.0f },
        { ModTarget::FilterCutoff, 0.5f, &ModulationOffsets::filterCutoff, 2.0f },
        { ModTarget::LfoARate, 1.0f, &ModulationOffsets::lfoARate, 3.0f },
        { ModTarget::EnvARelease, -1.0f, &ModulationOffsets::envARelease, -3.0f },
        { ModTarget::VoiceDrift, 0.4f, &ModulationOffsets::voiceDrift, 0.4f },
        { 9, 0.7f, &ModulationOffsets::oscADetune, 0.7f },
        { 10, 0.6f, &ModulationOffsets::oscASpread, 0.6f },
        { ModTarget::ChorusDepth, 0.3f, &ModulationOffsets::chorusDepth, 0.3f },
    };
    for (const auto& c : cases)
    {
        ModulationOffsets o;
        o.addToTarget (c.target, c.amount);
        EXPECT_FLOAT_EQ (o.*(c.field), c.expected) << c.target;
    }

    // Numbered targets land in per-oscillator, FX and insert arrays at the matching index. Osc B
    // Fine gives 100 cents per unit, and Osc B Phase scales by 0.25 (0.5 gives 0.125).
    ModulationOffsets osc;
    osc.addToTarget (27, 1.0f);  // Osc C Pitch
    osc.addToTarget (16, 1.0f);  // Osc B Fine
    osc.addToTarget (19, 0.5f);  // Osc B Phase
    osc.addToTarget (21, 0.2f);  // Osc B Unison Detune
    osc.addToTarget (38, 0.3f);  // Osc C Shape Amount 2
    osc.addToTarget (64, 0.1f);  // FX3 Mix
    osc.addToTarget (49, 0.2f);  // Insert Param 4
    EXPECT_EQ (osc.oscPitchCents[2], 1200.0f);
    EXPECT_EQ (osc.oscPitchCents[1], 100.0f);
    EXPECT_EQ (osc.oscPhase[1], 0.125f);
    EXPECT_EQ (osc.oscDetune[1], 0.2f);
    EXPECT_EQ (osc.oscShape2[2], 0.3f);
    EXPECT_EQ (osc.fxMix[2], 0.1f);
    EXPECT_EQ (osc.insertParams[3], 0.2f);

    ModulationOffsets inert;
    // These indices, including negative and far out-of-range ones, must leave every field at zero
    // rather than write anywhere.
    for (int target : { 0, 8, 20, 32, 68, -1, 1000 })
        inert.addToTarget (target, 1.0f);
    EXPECT_TRUE (inert.isZero());
}

TEST (ModulationMatrix, StackDetuneAndOscATwoStageClamp)
{
    ParameterSnapshot s;
    s.oscillators[0].unisonDetune = 0.9f;
    s.oscillators[1].unisonDetune = 0.9f;
    // Both oscillators start at 0.9 and get the same stack-wide +1.0 route plus their own -0.5
    // route. The expected results differ, 0.5 for A and 0.75 for B, so the stack and
    // per-oscillator offsets are combined differently for the two oscillators.
    s.modSlots[0] = { true, 1.0f, ModSource::Constant, ModTarget::StackDetune, 0.0f, true };
    s.modSlots[1] = { true, -0.5f, ModSource::Constant, 9, 0.0f, true };  // Osc A Unison Detune
    s.modSlots[2] = { true, -0.5f, ModSource::Constant, 21, 0.0f, true }; // Osc B Unison Detune

    auto copy = s;
    copy.applyModulationOffsets (run (s));
    EXPECT_NEAR (copy.oscillators[0].unisonDetune, 0.5f, 1e-6f);
    EXPECT_NEAR (copy.oscillators[1].unisonDetune, 0.75f, 1e-6f);
}

TEST (ModulationMatrix, AppliedSumsAreClamped)
{
    ParameterSnapshot s;
    s.filters[0].cutoff = 1000.0f;
    s.filters[1].cutoff = 1000.0f;
    s.lfos[0].sync = false;
    s.lfos[0].rate = 1.0f;
    s.lfos[1].sync = true;
    s.lfos[1].syncRate = 5; // "1/16"
    s.envelopes[0].attack = 0.002f;
    s.oscillators[2].phase = 0.9f;

    ModulationOffsets o;
    o.addToTarget (ModTarget::FilterCutoff, 0.5f);
    o.addToTarget (ModTarget::LfoARate, 1.0f);
    o.addToTarget (ModTarget::LfoBRate, 1.0f);
    o.addToTarget (ModTarget::EnvAAttack, -1.0f);
    o.addToTarget (31, 0.8f); // Osc C Phase: +0.2
    o.addToTarget (ModTarget::DelayFeedback, 2.0f);
    o.addToTarget (ModTarget::Pan, -5.0f);

    auto copy = s;
    copy.applyModulationOffsets (o);
    // Only filter A moves: 1000 × 2^(0.5 × 4) = 4000. The LFO A rate becomes 1 × 2^3 = 8. The
    // attack becomes 0.002 × 2^-2 = 0.0005. The phase 0.9 + 0.2 wraps to 0.1. Feedback is capped
    // at 0.95 and pan at -1.
    EXPECT_NEAR (copy.filters[0].cutoff, 4000.0f, 0.01f);
    EXPECT_EQ (copy.filters[1].cutoff, 1000.0f);
    EXPECT_NEAR (copy.lfos[0].rate, 8.0f, 1e-5f);
    // The synced LFO B takes an offset of 3 as a move of the division index from 5 to 2, rather
    // than a change in Hz.
    EXPECT_EQ (copy.lfos[1].syncRate, 2); // three divisions toward "4/1": "1/1"
    EXPECT_NEAR (copy.envelopes[0].attack, 0.0005f, 1e-7f);
    EXPECT_NEAR (copy.oscillators[2].phase, 0.1f, 1e-5f);
    EXPECT_EQ (copy.delay.feedbackL, 0.95f);
    EXPECT_EQ (copy.delay.feedbackR, 0.95f);
    EXPECT_EQ (copy.pan, -1.0f);

    ModulationOffsets big;
    big.addToTarget (ModTarget::FilterCutoff, 5.0f);
    auto clamped = s;
    clamped.applyModulationOffsets (big);
    // 5.0 × 4 = 20 octaves above 1000 Hz, which is clamped to 20000.
    EXPECT_EQ (clamped.filters[0].cutoff, 20000.0f);

    LfoSettings synced;
    synced.sync = true;
    synced.syncRate = 5;
    // The offset is rounded to whole divisions: 0.3 rounds to 0, and -0.5 rounds away from zero to
    // -1, moving the index from 5 to 6.
    applyRatioOffset (synced, 0.3f);
    EXPECT_EQ (synced.syncRate, 5);
    applyRatioOffset (synced, -0.5f); // halves round away from zero
    EXPECT_EQ (synced.syncRate, 6);
}

TEST (ModulationMatrix, OffsetRecordOperations)
{
    ModulationOffsets a;
    EXPECT_TRUE (a.isZero());
    // hasFxOffsets ignores non-FX targets such as Gain and turns true once any FX mix is nonzero.
    EXPECT_FALSE (a.hasFxOffsets());
    a.addToTarget (ModTarget::Gain, 0.5f);
    EXPECT_FALSE (a.isZero());
    EXPECT_FALSE (a.hasFxOffsets());
    a.addToTarget (ModTarget::Fx1Mix + 1, 0.25f);
    EXPECT_TRUE (a.hasFxOffsets());

    ModulationOffsets b = a;
    // scale multiplies every field, accumulate adds field by field, and clear returns the record
    // to all zero.
    b.scale (2.0f);
    EXPECT_EQ (b.gain, 1.0f);
    EXPECT_EQ (b.fxMix[1], 0.5f);
    b.accumulate (a);
    EXPECT_EQ (b.gain, 1.5f);
    b.clear();
    EXPECT_TRUE (b.isZero());
}

TEST (VoiceModifiers, ScaleTimesAndShiftLevels)
{
    // The time is multiplied by 2^(modifier × range): 0.1 × 2^2.5 ≈ 0.5657. The result is kept
    // within [0.0005, 20], so 0.0001 rises to 0.0005 and 15 × 2^2.3 falls to 20.
    EXPECT_NEAR (scaleTimeByModifier (0.1f, 1.0f, 2.5f), 0.1f * 5.656854f, 1e-5f);
    EXPECT_EQ (scaleTimeByModifier (0.0001f, 0.0f, 2.0f), 0.0005f);
    EXPECT_EQ (scaleTimeByModifier (15.0f, 1.0f, 2.3f), 20.0f);

    ParameterSnapshot s;
    s.envelopes[0].attack = 0.1f;
    s.envelopes[0].sustain = 0.8f;
    s.envelopes[1].release = 0.5f;
    s.filters[0].cutoff = 1000.0f;
    s.filters[0].envAmount = 0.9f;
    s.oscillators[0].unisonDetune = 0.1f;
    s.oscillators[0].stereoSpread = 0.3f;
    s.oscillators[0].randomPhase = 0.2f;
    s.volmodAttack = 1.0f;
    s.volmodSustain = -1.0f;
    s.filtermodRelease = -1.0f;
    s.filtermodCutoff = 0.5f;
    s.filtermodEnvAmount = 1.0f;
    s.mixmodVoice = -1.0f;
    // Expected effects: attack 0.1 × 2^2.5; sustain 0.8 - 0.35 = 0.45; env B release divided by
    // 2^2.3; cutoff up one octave for 0.5; env amount 0.9 + 1 clamped to 1. mixmodVoice -1 zeroes
    // unison detune, leaves spread and random phase unchanged, and moves pan to -0.08.
    s.applyVoiceModifiers();

    EXPECT_NEAR (s.envelopes[0].attack, 0.5656854f, 1e-5f);
    EXPECT_NEAR (s.envelopes[0].sustain, 0.45f, 1e-6f);
    EXPECT_NEAR (s.envelopes[1].release, 0.5f / std::exp2 (2.3f), 1e-6f);
    EXPECT_NEAR (s.filters[0].cutoff, 2000.0f, 0.01f);
    EXPECT_EQ (s.filters[0].envAmount, 1.0f);
    EXPECT_EQ (s.oscillators[0].unisonDetune, 0.0f);
    EXPECT_EQ (s.oscillators[0].stereoSpread, 0.3f);
    EXPECT_EQ (s.oscillators[0].randomPhase, 0.2f);
    EXPECT_NEAR (s.pan, -0.08f, 1e-6f);
}

TEST (StepSequences, RateChoicesInCyclesPerSecond)
{
    // Each index halves the rate from 32 Hz (index 4 gives 32 / 2^4 = 2). Indices beyond 8 read as
    // 8, and negative indices read as 0.
    EXPECT_EQ (stepRateToCyclesPerSecond (0), 32.0f);
    EXPECT_EQ (stepRateToCyclesPerSecond (4), 2.0f);
    EXPECT_EQ (stepRateToCyclesPerSecond (8), 0.125f);
    EXPECT_EQ (stepRateToCyclesPerSecond (12), 0.125f);
    EXPECT_EQ (stepRateToCyclesPerSecond (-3), 32.0f);
}
