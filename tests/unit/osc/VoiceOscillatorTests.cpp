/*
 * Covers VoiceOscillator from end to end: the unison slot order, the sample-rate guard in prepare,
 * how restart seeds the stack and sub-oscillators, when render restarts by itself, skipping at
 * silent levels, generic voice mixing and panning, which stack slots each quality renders, the
 * chord-onset hold, slot set-up values, and output bounds. It also checks that the lane path
 * matches the scalar slot path bit for bit. The helpers build audible settings, an oscillator
 * prepared at 48 kHz, and a record of which stack slots advanced. Many expected values replay the
 * same randomStep draws the oscillator takes, so the order of those draws is part of what is
 * tested.
 */
#include "dsp/osc/OscillatorRandom.h"
#include "dsp/osc/VoiceOscillator.h"
#include "dsp/osc/WaveGenerators.h"
#include "dsp/osc/WaveShaping.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rsq::dsp;

namespace
{
// Quality indices as plain ints, in the order restart and render take them.
constexpr int eco = 0, normal = 1, rich = 2;

// The nonzero level keeps render from taking its silent skip. The category is wave / 6, so waves 0
// to 5 get category 0 and wave 6 gets 1. The level of 0.8 shows up as a factor in the expected
// gains below.
OscillatorSettings audible (int wave, int unison)
{
    OscillatorSettings s;
    s.waveIndex = wave;
    s.waveCategory = wave / 6;
    s.unisonVoices = unison;
    s.level = 0.8f;
    return s;
}

struct Prepared
{
    VoiceOscillator osc;
    // Tests that compute increments such as 440 / 48000 depend on this rate.
    Prepared() { osc.prepare (48000.0); }
};

// Which stack slots moved their phase during `calls` renders.
std::array<bool, 7> movedSlots (VoiceOscillator& osc, const OscillatorSettings& s, int voices, int quality, int calls)
{
    // This is a copy of the phase array taken before rendering, so the comparison after the loop
    // sees any slot the renders advanced.
    const auto before = osc.stack.phase;
    StereoSample out;
    for (int i = 0; i < calls; ++i)
        osc.render (out, s, 220.0f, voices, quality);
    std::array<bool, 7> moved {};
    for (std::size_t i = 0; i < 7; ++i)
        moved[i] = osc.stack.phase[i] != before[i];
    return moved;
}
} // namespace

TEST (VoiceOscillator, UnisonSlotOrder)
{
    // Each case lists the slot for positions 0 to 6. Counts 2 and 3 share a layout, as do 4 and 5.
    // Counts 0 and 1 give the centre slot 3, and counts above 7 behave as 7. Positions past the
    // count repeat the last slot.
    struct Case
    {
        int count;
        int slots[7];
    };
    // clang-format off
    const Case cases[] = {
        { 0, { 3, 3, 3, 3, 3, 3, 3 } },
        { 1, { 3, 3, 3, 3, 3, 3, 3 } },
        { 2, { 1, 3, 5, 5, 5, 5, 5 } },
        { 3, { 1, 3, 5, 5, 5, 5, 5 } },
        { 4, { 0, 1, 3, 5, 6, 6, 6 } },
        { 5, { 0, 1, 3, 5, 6, 6, 6 } },
        { 7, { 0, 1, 2, 3, 4, 5, 6 } },
        { 9, { 0, 1, 2, 3, 4, 5, 6 } },
    };
    // clang-format on
    for (const auto& c : cases)
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ (unisonSlotIndex (c.count, i), c.slots[i]) << "count " << c.count << " i " << i;
    // With a count of 5, a negative position maps to slot 0.
    EXPECT_EQ (unisonSlotIndex (5, -2), 0);
}

TEST (VoiceOscillator, PrepareGuardsTheRateAndSetsTheStackCeiling)
{
    VoiceOscillator osc;
    // 500 Hz is rejected in favour of 44100. The fallback reaches the sub-oscillators too, as sub
    // 5 shows.
    osc.prepare (500.0);
    EXPECT_EQ (osc.sampleRate, 44100.0);
    EXPECT_EQ (osc.subOscillators[5].sampleRate, 44100.0);
    osc.prepare (96000.0);
    EXPECT_EQ (osc.stack.sampleRate, 96000.0);
    EXPECT_FLOAT_EQ (osc.stack.period, 1.0f / 96000.0f);
    // 43200 is 0.45 times 96000.
    EXPECT_FLOAT_EQ (osc.stack.maxFrequency, 43200.0f);
}

TEST (VoiceOscillator, RestartSeedsAreReproducible)
{
    // Wave 6 has category 1, one of the stack waves, and unison is 8, so all seven slots take
    // part.
    auto settings = audible (6, 8);
    settings.randomPhase = 1.0f;
    settings.drift = 0.5f;

    // Seed 0 stands for 0x12345678.
    Prepared a, b;
    // Oscillator a passes seed 0 and b passes its replacement. Equal phases and RNG states show
    // the swap happens before any draw.
    a.osc.restart (settings, 0, 1, rich, 0);
    b.osc.restart (settings, 0x12345678u, 1, rich, 0);
    EXPECT_EQ (a.osc.seed, 0x12345678u);
    EXPECT_EQ (a.osc.stack.phase, b.osc.stack.phase);
    EXPECT_EQ (a.osc.subOscillators[2].rngState, b.osc.subOscillators[2].rngState);

    // The slot seed is seed XOR 0x6D2B79F5, with 0 replaced: slot 0 (first in the 7-slot order)
    // takes draws 1 to 4 of 0x12345678.
    Prepared c;
    // Passing the XOR constant itself makes the slot seed 0, which is replaced by 0x12345678. That
    // gives the replayed draws below a known start.
    c.osc.restart (settings, 0x6D2B79F5u, 1, rich, 0);
    std::uint32_t x = 0x12345678u;
    // After three steps, x is draw 3, which feeds the wobble phase of slot 0.
    for (int draw = 0; draw < 3; ++draw)
        x = randomStep (x);
    EXPECT_FLOAT_EQ (c.osc.stack.wobblePhase[0], randomUnipolar (x));
    x = randomStep (x);
    // Draw 4 sets the wobble rate, so it lies between 0.066 and 0.092.
    EXPECT_FLOAT_EQ (c.osc.stack.wobbleRate[0], 0.03f + 0.036f + 0.026f * randomUnipolar (x));

    // Sub-oscillator 0: x1 = one step from the seed; phase from its draw and the unison offset.
    const std::uint32_t x1 = randomStep (0x6D2B79F5u);
    const auto& sub0 = c.osc.subOscillators[0];
    // Random phase 1.0 scales the centred draw. With eight voices, sub 0 sits 3.5 places left of
    // centre, which gives -3.5 × 0.017 = -0.0595. The sum is then wrapped into 0..1.
    const float expectedPhase = (randomUnipolar (x1) - 0.5f) * 1.0f + (-3.5f * 0.017f);
    EXPECT_NEAR (sub0.phase, expectedPhase - std::floor (expectedPhase), 1e-6f);
    // The sub index times 977 is added to x1, which is zero for sub 0. The glide value comes from
    // r, the target from the next step, and the stored state ends two steps past r.
    const std::uint32_t r = randomStep (0u * 977u + x1);
    EXPECT_EQ (sub0.rngState, randomStep (r));
    EXPECT_FLOAT_EQ (sub0.glideValue, randomBipolar (r));
    EXPECT_FLOAT_EQ (sub0.glideTarget, randomBipolar (randomStep (r)));

    // Same seed, same settings: the same samples.
    Prepared d, e;
    // Two sounding voices at Rich, with identical seeds. ASSERT stops at the first sample that
    // differs.
    d.osc.restart (settings, 777u, 2, rich, 0);
    e.osc.restart (settings, 777u, 2, rich, 0);
    StereoSample outD, outE;
    for (int i = 0; i < 300; ++i)
    {
        d.osc.render (outD, settings, 110.0f, 2, rich);
        e.osc.render (outE, settings, 110.0f, 2, rich);
        ASSERT_EQ (outD.left, outE.left);
        ASSERT_EQ (outD.right, outE.right);
    }
}

TEST (VoiceOscillator, FirstRenderRestartsWithTheWaveSeed)
{
    Prepared p;
    const auto settings = audible (4, 1);
    StereoSample out;
    // No explicit restart is made, so the first render restarts on its own. The seed is (wave + 1)
    // × 0x9E3779B9, which is 5 for wave 4, XORed with the 0x12345678 that stands in for the
    // default seed of 0.
    p.osc.render (out, settings, 440.0f, 1, rich);
    EXPECT_EQ (p.osc.seed, (5u * 0x9E3779B9u) ^ 0x12345678u);
    EXPECT_EQ (p.osc.cachedWave, 4);
}

TEST (VoiceOscillator, RestartsOnlyWhenCategoryWaveUnisonOrShapeChange)
{
    struct Case
    {
        const char* change;
        void (*apply) (OscillatorSettings&);
        bool restarts;
    };
    // clang-format off
    const Case cases[] = {
        { "category",     [] (OscillatorSettings& s) { s.waveCategory = 2; },     true  },
        { "wave",         [] (OscillatorSettings& s) { s.waveIndex = 9; },        true  },
        { "unison",       [] (OscillatorSettings& s) { s.unisonVoices = 4; },     true  },
        { "shape type",   [] (OscillatorSettings& s) { s.shapeType = 2; },        true  },
        { "morph",        [] (OscillatorSettings& s) { s.morph = 0.6f; },         false },
        { "detune",       [] (OscillatorSettings& s) { s.unisonDetune = 0.6f; },  false },
        { "random phase", [] (OscillatorSettings& s) { s.randomPhase = 1.0f; },   false },
        { "shape amount", [] (OscillatorSettings& s) { s.shapeAmount1 = 0.9f; },  false },
        { "level",        [] (OscillatorSettings& s) { s.level = 0.3f; },         false },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        Prepared p;
        auto settings = audible (4, 3);
        // The explicit restart caches these settings and sets seed 321, so the ten renders after
        // it do not restart. A later restart shows up as a seed that is no longer 321.
        p.osc.restart (settings, 321u, 1, rich, 0);
        StereoSample out;
        for (int i = 0; i < 10; ++i)
            p.osc.render (out, settings, 440.0f, 1, rich);
        c.apply (settings);
        p.osc.render (out, settings, 440.0f, 1, rich);
        // Multiplication binds before XOR, and the formula uses the wave index after the change.
        const std::uint32_t derived = (static_cast<std::uint32_t> (settings.waveIndex) + 1u) * 0x9E3779B9u ^ 321u;
        EXPECT_EQ (p.osc.seed, c.restarts ? derived : 321u) << c.change;
    }
}

TEST (VoiceOscillator, SilentLevelChangesNothing)
{
    Prepared p;
    auto settings = audible (2, 3);
    // 0.00001 still counts as silent. The output is zeroed, cachedWave stays -1 and no phase
    // moves.
    settings.level = 0.00001f;
    StereoSample out { 1.0f, 1.0f };
    p.osc.render (out, settings, 440.0f, 1, rich);
    EXPECT_EQ (out.left, 0.0f);
    EXPECT_EQ (out.right, 0.0f);
    EXPECT_EQ (p.osc.cachedWave, -1); // not even the first restart
    EXPECT_EQ (p.osc.subOscillators[3].phase, 0.0f);

    // 0.00002 is above the threshold, so this render does the deferred first restart and advances
    // the phases.
    settings.level = 0.00002f;
    p.osc.render (out, settings, 440.0f, 1, rich);
    EXPECT_EQ (p.osc.cachedWave, 2);
    const float phase = p.osc.subOscillators[3].phase;
    // A disabled oscillator also outputs zero and leaves the phases frozen.
    settings.enabled = false;
    p.osc.render (out, settings, 440.0f, 1, rich);
    EXPECT_EQ (out.left, 0.0f);
    EXPECT_EQ (p.osc.subOscillators[3].phase, phase);
}

TEST (VoiceOscillator, SingleGenericVoiceIsSubOscillatorThreeAtEqualPower)
{
    Prepared p;
    auto settings = audible (0, 1);
    settings.phase = 0.25f;
    p.osc.restart (settings, 99u, 1, rich, 0);
    // Zero random phase and a single voice leave the phase setting as the stored phase.
    EXPECT_FLOAT_EQ (p.osc.subOscillators[3].phase, 0.25f); // no random phase, no unison offset

    // The wave is read at stored phase + phase setting = 0.5.
    SubOscillator reference = p.osc.subOscillators[3];
    const float untouchedPhase = p.osc.subOscillators[1].phase;
    const float inc = 440.0f / 48000.0f;
    float h = renderWave (0, 0.5f, inc, 0.0f, reference);
    h = genericToneStage (h, 0.0f, 0.0f, reference.toneLow, reference.toneHigh);

    StereoSample out;
    p.osc.render (out, settings, 440.0f, 1, rich);
    // 0.70710677 is the equal-power gain at centre pan, and 0.8 is the level.
    EXPECT_NEAR (out.left, 0.70710677f * 0.8f * h, 1e-6f);
    EXPECT_NEAR (out.right, out.left, 1e-7f);
    // The stored phase advances by the increment only, because the phase setting is added at read
    // time and never stored.
    EXPECT_NEAR (p.osc.subOscillators[3].phase, 0.25f + inc, 1e-6f);
    // A single generic voice renders only sub 3, so the other subs keep their phases.
    EXPECT_EQ (p.osc.subOscillators[1].phase, untouchedPhase);
}

TEST (VoiceOscillator, TwoGenericVoicesSpreadAroundTheCentre)
{
    Prepared p;
    auto settings = audible (1, 2);
    settings.unisonDetune = 0.5f; // spread 2 + 44 * 0.25 = 13 cents each way
    settings.stereoSpread = 1.0f;
    p.osc.restart (settings, 5u, 1, rich, 0);
    // The snapshot gives both the phase advances and the starting states used for the reference
    // voices.
    const auto before = p.osc.subOscillators;

    StereoSample out;
    p.osc.render (out, settings, 1000.0f, 1, rich);
    const auto advance = [&] (int m) {
        const float d = p.osc.subOscillators[static_cast<std::size_t> (m)].phase - before[static_cast<std::size_t> (m)].phase;
        // Subtracting the floor undoes a phase wrap during the render.
        return d - std::floor (d);
    };
    // With two voices, subs 1 and 6 carry the detuned pair and the centre sub 3 stays still.
    EXPECT_NEAR (advance (1), 1000.0f * std::exp2 (-13.0f / 1200.0f) / 48000.0f, 1e-6f);
    EXPECT_NEAR (advance (6), 1000.0f * std::exp2 (13.0f / 1200.0f) / 48000.0f, 1e-6f);
    EXPECT_EQ (advance (3), 0.0f);

    // Opposite pans of 0.54: the left channel leans on voice 1, the right on voice 6.
    const float lean = std::sqrt ((1.0f + 0.54f) / 2.0f), away = std::sqrt ((1.0f - 0.54f) / 2.0f);
    SubOscillator v1 = before[1], v6 = before[6];
    const auto voice = [&] (SubOscillator& sub, float inc) {
        const float h = renderWave (1, sub.phase, inc, 0.0f, sub);
        // Each voice is clamped to ±1.25 and then scaled by 1 − 0.055.
        return std::clamp (genericToneStage (h, 0.0f, 0.0f, sub.toneLow, sub.toneHigh), -1.25f, 1.25f) * (1.0f - 0.055f);
    };
    const float y1 = voice (v1, 1000.0f * std::exp2 (-13.0f / 1200.0f) / 48000.0f);
    const float y6 = voice (v6, 1000.0f * std::exp2 (13.0f / 1200.0f) / 48000.0f);
    // 1/√2 over two voices, times the unison gain of 1.032, times the level of 0.8.
    const float gain = 1.0f / std::sqrt (2.0f) * 1.032f * 0.8f;
    EXPECT_NEAR (out.left, (lean * y1 + away * y6) * gain, 1e-5f);
    EXPECT_NEAR (out.right, (away * y1 + lean * y6) * gain, 1e-5f);
}

TEST (VoiceOscillator, StackRendersTheSlotsItsQualityAllows)
{
    using Slots = std::array<bool, 7>;
    struct Case
    {
        const char* what;
        int unison, voices, quality;
        Slots moved;
    };
    // clang-format off
    const Case cases[] = {
        { "unison 1, Rich, one voice: full stack of three",   1, 1, rich,   { 0, 1, 0, 1, 0, 1, 0 } },
        { "unison 8, Rich, one voice: all seven",             8, 1, rich,   { 1, 1, 1, 1, 1, 1, 1 } },
        { "unison 8, Rich, two voices: five",                 8, 2, rich,   { 1, 1, 0, 1, 0, 1, 1 } },
        { "unison 8, Eco, two voices: reduced, three slots",  8, 2, eco,    { 0, 1, 0, 1, 0, 1, 0 } },
        { "unison 8, Eco, three voices: centre alone",        8, 3, eco,    { 0, 0, 0, 1, 0, 0, 0 } },
        { "unison 8, Normal, one voice: centre, 1, 5, 0, 6",  8, 1, normal, { 1, 1, 0, 1, 0, 1, 1 } },
        { "unison 8, Normal, five voices: centre, 1, 5",      8, 5, normal, { 0, 1, 0, 1, 0, 1, 0 } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        Prepared p;
        const auto settings = audible (6, c.unison);
        p.osc.restart (settings, 42u, c.voices, c.quality, 0);
        // A single render after the restart shows which slots this quality and voice count allow.
        EXPECT_EQ (movedSlots (p.osc, settings, c.voices, c.quality, 1), c.moved) << c.what;
    }
}

TEST (VoiceOscillator, ChordOnsetHoldRendersTheCentreAloneForExactlyTheHold)
{
    Prepared p;
    const auto settings = audible (7, 8);
    // The last argument holds the reduced stack for 10 renders after the onset.
    p.osc.restart (settings, 1234u, 3, rich, 10); // three voices at Rich: five slots
    EXPECT_EQ (p.osc.stack.renderCount, 5);
    EXPECT_EQ (p.osc.stack.reducedCount, 1);
    const std::array<bool, 7> centre { 0, 0, 0, 1, 0, 0, 0 };
    const std::array<bool, 7> five { 1, 1, 0, 1, 0, 1, 1 };
    // The first ten renders move only the centre slot, and the eleventh moves all five slots.
    EXPECT_EQ (movedSlots (p.osc, settings, 3, rich, 10), centre);
    EXPECT_EQ (movedSlots (p.osc, settings, 3, rich, 1), five);

    // Fewer than three sounding voices: no reduction.
    Prepared q;
    q.osc.restart (settings, 1234u, 2, rich, 10);
    // With two sounding voices, reducedCount equals renderCount, so the hold changes nothing.
    EXPECT_EQ (q.osc.stack.reducedCount, q.osc.stack.renderCount);
}

TEST (VoiceOscillator, StackSlotSetUp)
{
    Prepared p;
    auto settings = audible (6, 8);
    settings.unisonDetune = 1.0f;
    settings.stereoSpread = 1.0f;
    p.osc.restart (settings, 3u, 1, rich, 0);
    const auto& st = p.osc.stack;

    // Outer slot 6: P = 1, Q = 1; depth at D = 1 is (0.66 + 0.34) * 56 + 1.2 = 57.2 cents.
    EXPECT_FLOAT_EQ (st.position[6], 1.0f);
    // The outer slots detune by the same number of cents in opposite directions, and the centre
    // slot stays at ratio 1.
    EXPECT_NEAR (st.detuneRatio[6], std::exp2 (57.2f / 1200.0f), 1e-6f);
    EXPECT_NEAR (st.detuneRatio[0], std::exp2 (-57.2f / 1200.0f), 1e-6f);
    EXPECT_EQ (st.detuneRatio[3], 1.0f);
    // gain = (1 - 0.075) * 1 * (1 - 0.085) with eight voices
    EXPECT_NEAR (st.gain[6], 0.925f * 0.915f, 1e-6f);
    // The centre gain is boosted above 1, while the outer slots are cut.
    EXPECT_NEAR (st.gain[3], 1.0f + 0.105f * 1.07f, 1e-6f);
    // pan = (0.52 + 0.14) * 1 * 1 = 0.66
    EXPECT_NEAR (st.panRight[6], std::sqrt (1.66f / 2.0f), 1e-6f);
    EXPECT_NEAR (st.phaseOffset[6], 0.006f + 0.016f + 0.006f, 1e-7f);
    EXPECT_EQ (st.wobbleCountdown[5], 1); // staggered by slot mod 4
    EXPECT_EQ (st.pitchOffsetCents[6], 0.0f); // drift 0

    // At a tenth of the drift threshold, the offset is a tenth of its full size.
    settings.drift = 0.00001f;
    Prepared full, faint;
    faint.osc.restart (settings, 3u, 1, rich, 0);
    settings.drift = 0.5f;
    full.osc.restart (settings, 3u, 1, rich, 0);
    EXPECT_NEAR (faint.osc.stack.pitchOffsetCents[6], 0.1f * full.osc.stack.pitchOffsetCents[6], 1e-5f);
}

TEST (VoiceOscillator, EveryPathStaysFiniteAndBounded)
{
    // The list includes zero, frequencies above Nyquist and NaN. Every one of them must still give
    // finite output.
    const float frequencies[] = { 0.0f, 20.0f, 440.0f, 5000.0f, 21000.0f, 30000.0f, std::nanf ("") };
    for (int wave = 0; wave < 18; ++wave)
        for (const int unison : { 1, 3, 8 })
            for (int shape = 0; shape < 12; ++shape)
            {
                Prepared p;
                auto settings = audible (wave, unison);
                settings.shapeType = shape;
                settings.shapeAmount1 = 1.0f;
                settings.shapeAmount2 = 0.7f;
                settings.morph = 0.8f;
                settings.unisonDetune = 1.0f;
                settings.stereoSpread = 1.0f;
                settings.toneBass = 1.0f;
                settings.toneTreble = 1.0f;
                settings.drift = 1.0f;
                settings.level = 1.0f;
                float worst = 0.0f;
                for (const float f : frequencies)
                    for (int i = 0; i < 64; ++i)
                    {
                        StereoSample out;
                        // The voice count cycles from 1 to 5 and the quality from 0 to 2 on each
                        // sample, so render keeps changing both mid-stream.
                        p.osc.render (out, settings, f, 1 + i % 5, i % 3);
                        ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right))
                            << "wave " << wave << " unison " << unison << " shape " << shape << " f " << f;
                        worst = std::max ({ worst, std::abs (out.left), std::abs (out.right) });
                    }
                // Three voices at +-1.25 each, 1.032 to 1.096 of unison gain, 0.71..1 pan gain.
                EXPECT_LE (worst, 2.5f) << "wave " << wave << " unison " << unison << " shape " << shape;
            }
}

TEST (VoiceOscillator, SlotLanesMatchTheScalarSlotSample)
{
    // Every slot count, both stack waves, each quality, with every slot cheap, none, or all but
    // the centre, and morph, drift and a frequency high enough for the PolyBLEP to act: the lanes
    // give unisonSlotSample's bits.
    enum Cheapness { none, all, sides };
    for (int wave : { 6, 7 })
        for (int count = 1; count <= 7; ++count)
            for (int quality : { eco, normal, rich })
                for (Cheapness cheapness : { none, all, sides })
                {
                    SCOPED_TRACE (testing::Message() << "wave " << wave << " slots " << count << " quality " << quality
                                                     << " cheapness " << cheapness);
                    auto settings = audible (wave, 8);
                    settings.morph = 0.6f;
                    settings.drift = 0.7f;
                    Prepared lanes;
                    lanes.osc.restart (settings, 99u + static_cast<std::uint32_t> (count), 1, quality, 0);
                    // The scalar copy starts from exactly the lane oscillator's state, so the two
                    // paths can be compared draw for draw.
                    VoiceOscillator scalar = lanes.osc;
                    int slots[7];
                    bool cheap[7];
                    for (int i = 0; i < count; ++i)
                    {
                        slots[i] = unisonSlotIndex (count, i);
                        // The "sides" case marks every slot except stackCentreSlot as cheap.
                        cheap[i] = cheapness == all || (cheapness == sides && slots[i] != stackCentreSlot);
                    }
                    // The context holds 3100 Hz, a flag for wave 7, and 0.6 and 0.7, which match
                    // the morph and drift set above.
                    const VoiceOscillator::SlotContext context { 3100.0f, wave == 7, 0.6f, 0.7f };
                    for (int k = 0; k < 300; ++k)
                    {
                        float values[7];
                        lanes.osc.unisonSlotsSample (values, slots, cheap, count, quality, context);
                        for (int i = 0; i < count; ++i)
                            ASSERT_EQ (values[i], scalar.unisonSlotSample (slots[i], quality, cheap[i], context)) << k << ' ' << i;
                    }
                    // Both paths must leave the stack phases in the same state, not just return
                    // the same values.
                    EXPECT_EQ (lanes.osc.stack.phase, scalar.stack.phase);
                }
}
