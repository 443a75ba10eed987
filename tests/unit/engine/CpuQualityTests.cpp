/*
 * Checks how a CPU quality of 0 (Eco), 1 (Normal) or 2 (Rich) trims a ParameterSnapshot and sizes
 * engine work. limitForCpuQuality runs on the costly patch from demandingPatch, and its output is
 * compared field by field with tabled caps: Rich only copies the level into the filter qualities,
 * while Eco and Normal lower unison, feedback, decay and effect-slot values. The free functions
 * isHeavyFilterModel, unisonRenderCount, qualitySizeByRate and qualityMillisecondCount are checked
 * against tables of inputs and results. Each test builds its own snapshot, so nothing carries over
 * between tests.
 */
#include "dsp/engine/CpuQuality.h"
#include "processor/ParameterSnapshot.h"

#include <gtest/gtest.h>

using namespace rsq::dsp;

namespace
{
// Raises every field the limits read above its cap, so each cap shows up as a lowered value.
// Oscillator 0's treble and filter 2's type keep their defaults.
ParameterSnapshot demandingPatch (int quality)
{
    ParameterSnapshot s;
    s.cpuQuality = quality;
    s.oscillators[0].waveIndex = 2; // Saw
    s.oscillators[0].unisonVoices = 8;
    s.oscillators[0].drift = 1.0f;
    s.oscillators[1].waveIndex = 6; // SuperSaw
    s.oscillators[1].unisonVoices = 8;
    s.oscillators[1].toneTreble = 1.0f;
    s.oscillators[1].shapeAmount1 = 1.0f;
    s.filters[0].type = 21;
    s.reverb.decay = 10.0f;
    s.reverb.modulate = 1.0f;
    s.delay.feedbackL = 0.9f;
    s.delay.feedbackR = 0.9f;
    s.delay.crossFeedback = 0.95f;
    s.chorus.voices = 8;
    s.saturator.quality = 2;
    s.distortion.oversampling = 2;
    s.fxSlots[0] = { true, 1, 1.0f, 1.0f, {} };
    // The brace initializer leaves params empty, so each slot's params are filled to 1 afterwards.
    s.fxSlots[0].params.fill (1.0f);
    s.fxSlots[1] = { true, 2, 1.0f, 1.0f, {} };
    s.fxSlots[1].params.fill (1.0f);
    s.fxSlots[2] = { true, 6, 1.0f, 1.0f, {} };
    s.fxSlots[2].params.fill (1.0f);
    s.fxSlots[3] = { true, 3, 1.0f, 1.0f, {} }; // Equalizer: never limited
    s.fxSlots[3].params.fill (1.0f);
    return s;
}
} // namespace

TEST (CpuQualityLimits, RichOnlyCopiesTheQualityIntoTheFilters)
{
    auto s = demandingPatch (2);
    s.filters[0].quality = 0;
    s.filters[1].quality = 1;
    // Copied before the call, so the comparison proves that only the two filter qualities moved.
    auto expected = s;
    expected.filters[0].quality = 2;
    expected.filters[1].quality = 2;
    // The call changes s in place and also returns the limited snapshot; both are checked.
    const auto returned = s.limitForCpuQuality();
    EXPECT_TRUE (s == expected);
    EXPECT_TRUE (returned == expected);

    // An out-of-range quality is clamped first.
    auto high = demandingPatch (7);
    // 7 is clamped to 2, so the Rich path runs and filter 2's quality becomes 2.
    high.limitForCpuQuality();
    EXPECT_EQ (high.cpuQuality, 2);
    EXPECT_EQ (high.filters[1].quality, 2);
}

TEST (CpuQualityLimits, EcoAndNormalCapTheTabledFields)
{
    struct Case
    {
        int quality;
        int plainUnison, stackUnison;
        float stackTreble, stackShape, drift, reverbDecay, delayFeedback, crossFeedback, reverbModulate;
        int filter1Type, chorusVoices, saturatorQuality;
        float delaySlotParam07, reverbSlotParam03, chorusSlotParam02, chorusSlotMix;
    };
    // clang-format off
    const Case cases[] {
        { 0, 1, 8, 0.62f, 0.58f, 0.45f, 5.8f, 0.44f, 0.1f, 0.1f,  19, 2, 0, 0.44f, 5.6f / 9.8f, 0.55f, 0.32f },
        { 1, 3, 8, 0.82f, 0.82f, 0.72f, 8.2f, 0.62f, 0.2f, 0.24f, 21, 4, 1, 0.62f, 8.0f / 9.8f, 0.75f, 0.46f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.quality);
        auto s = demandingPatch (c.quality);
        const auto limited = s.limitForCpuQuality();
        // Filter 1's quality follows the CPU quality. The stacked SuperSaw keeps all 8 unison
        // voices in both rows, while the plain Saw drops to 1 or 3.
        EXPECT_EQ (limited.filters[0].quality, c.quality);
        EXPECT_EQ (limited.oscillators[0].unisonVoices, c.plainUnison);
        EXPECT_EQ (limited.oscillators[1].unisonVoices, c.stackUnison);
        EXPECT_FLOAT_EQ (limited.oscillators[1].toneTreble, c.stackTreble);
        EXPECT_FLOAT_EQ (limited.oscillators[1].shapeAmount1, c.stackShape);
        // Oscillator 0's treble was never raised, so it stays 0; the limits do not raise it.
        EXPECT_FLOAT_EQ (limited.oscillators[0].toneTreble, 0.0f);
        EXPECT_FLOAT_EQ (limited.oscillators[0].drift, c.drift);
        EXPECT_FLOAT_EQ (limited.reverb.decay, c.reverbDecay);
        EXPECT_FLOAT_EQ (limited.delay.feedbackL, c.delayFeedback);
        EXPECT_FLOAT_EQ (limited.delay.crossFeedback, c.crossFeedback);
        EXPECT_FLOAT_EQ (limited.reverb.modulate, c.reverbModulate);
        EXPECT_EQ (limited.filters[0].type, c.filter1Type);
        EXPECT_EQ (limited.chorus.voices, c.chorusVoices);
        EXPECT_EQ (limited.saturator.quality, c.saturatorQuality);
        EXPECT_FLOAT_EQ (limited.fxSlots[0].params[6], c.delaySlotParam07);
        EXPECT_FLOAT_EQ (limited.fxSlots[1].params[2], c.reverbSlotParam03);
        EXPECT_FLOAT_EQ (limited.fxSlots[2].params[1], c.chorusSlotParam02);
        EXPECT_FLOAT_EQ (limited.fxSlots[2].mix, c.chorusSlotMix);
        EXPECT_FLOAT_EQ (limited.fxSlots[3].params[1], 1.0f);
        EXPECT_FLOAT_EQ (limited.fxSlots[3].mix, 1.0f);
    }
}

TEST (CpuQualityLimits, EcoRemapsOnlyTheExpensiveFilter1Types)
{
    // clang-format off
    const std::pair<int, int> remaps[] { { 20, 19 }, { 21, 19 }, { 22, 8 }, { 23, 8 }, { 24, 8 }, { 19, 19 }, { 25, 25 }, { 3, 3 } };
    // clang-format on
    for (auto [from, to] : remaps)
    {
        // Under Eco only filter 1 is remapped: 20 and 21 become 19, 22 to 24 become 8, and other
        // types such as 19, 25 and 3 pass unchanged. Filter 2 keeps its type.
        ParameterSnapshot s;
        s.cpuQuality = 0;
        s.filters[0].type = from;
        s.filters[1].type = from;
        s.limitForCpuQuality();
        EXPECT_EQ (s.filters[0].type, to) << from;
        EXPECT_EQ (s.filters[1].type, from) << from;
    }
}

TEST (CpuQualityLimits, HeavyFilterModelsAreExactlyTheTabledSet)
{
    // Every type from 0 to 55 is checked, so adding a model to the heavy set or dropping one fails
    // here.
    for (int type = 0; type <= 55; ++type)
    {
        const bool expected = type == 3 || type == 5 || type == 6 || type == 7 || type == 18 || type == 19 || type == 38
                              || type == 43;
        EXPECT_EQ (isHeavyFilterModel (type), expected) << type;
    }
}

TEST (CpuQualityLimits, UnisonRenderCountByQualityAndLoad)
{
    // Read across the rows: Eco gives 3; Normal gives 5 up to load 3 and 3 from load 4; Rich gives
    // 7 for 8 voices at load 1, 5 at loads 2 and 3, and 3 from load 4. Every result is odd and at
    // least 3, so 4 voices render as 5 and 0 or 1 as 3.
    struct Case { int unison, load, quality, expected; };
    // clang-format off
    const Case cases[] {
        { 8, 1, 2, 7 }, { 8, 2, 2, 5 }, { 8, 3, 2, 5 }, { 8, 4, 2, 3 }, { 8, 64, 2, 3 },
        { 5, 1, 2, 5 }, { 4, 1, 2, 5 }, { 3, 1, 2, 3 }, { 1, 1, 2, 3 }, { 0, 0, 2, 3 },
        { 8, 1, 1, 5 }, { 8, 3, 1, 5 }, { 8, 4, 1, 3 }, { 2, 1, 1, 3 },
        { 8, 1, 0, 3 }, { 5, 1, 0, 3 },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (unisonRenderCount (c.unison, c.load, c.quality), c.expected)
            << c.unison << " voices, load " << c.load << ", quality " << c.quality;
}

TEST (CpuQualityLimits, ChordOnsetLengthsByQualityAndRate)
{
    // The hold is 192, 128 and 96 samples for Eco, Normal and Rich, doubled at 88200 Hz and above.
    // The window is 24, 18 or 12 ms below that rate and 30, 24 or 18 ms at or above it, times the
    // rate clamped to 1000..192000 and truncated. For Rich at 500 Hz: 1000 × 0.012 = 12.
    struct Case { int quality; double rate; int hold, window; };
    // clang-format off
    const Case cases[] {
        { 1, 96000.0, 256, 2304 },   // 0.024 s × 96000
        { 1, 44100.0, 128, 793 },    // trunc(44100 × 0.018)
        { 2, 44100.0, 96,  529 },
        { 0, 44100.0, 192, 1058 },
        { 0, 88200.0, 384, 2646 },   // 88200 already counts as high
        { 2, 384000.0, 192, 3456 },  // the rate is clamped to 192000 for the window
        { 2, 500.0,   96,  12 },     // and to 1000 below
    };
    // clang-format on
    for (const auto& c : cases)
    {
        EXPECT_EQ (qualitySizeByRate (c.quality, c.rate), c.hold) << c.quality << " @ " << c.rate;
        EXPECT_EQ (qualityMillisecondCount (c.quality, c.rate), c.window) << c.quality << " @ " << c.rate;
    }
}
