// The FX editor rows' lookups and texts: captions, algorithm and preset names, knob placement,
// delay toggle decoding and the readouts in each effect's own unit.

#include "dsp/fx/FxSlotMappings.h"
#include "editor/FxEditorTables.h"
#include "editor/FxFormatters.h"
#include "editor/FxRowLayout.h"
#include "editor/FxRowReadouts.h"

#include <gtest/gtest.h>

#include <map>

using namespace rsq::editor;

namespace
{
// A slot with the given parameter numbers set; any other number is missing (reads its fallback).
SlotParameterReader slotWith (std::map<int, float> values)
{
    // Captures the map by value, so the reader stays valid after each case's temporary map is
    // gone; a missing number returns the caller's fallback unchanged.
    return [values] (int parameterNumber, float fallback)
    {
        const auto found = values.find (parameterNumber);
        return found != values.end() ? found->second : fallback;
    };
}

// Counts non-empty captions, because the label table keeps one entry per parameter and leaves the
// gaps empty, as the delay's indexes 8 to 10 show.
int captionCount (int fxType)
{
    int count = 0;
    for (const auto& caption : fxParamLabelsForType (fxType))
        count += caption.isNotEmpty() ? 1 : 0;
    return count;
}
} // namespace

// Types -1, 0 and 9 get empty lists, yet the test still reads index 0 of each and expects an empty
// string, so indexing an empty list must yield an empty entry rather than fail.
TEST (FxEditorTables, EachTypeHasItsKnobsAlgorithmsAndPresets)
{
    struct Case
    {
        int type, knobs, modes, presets;
        const char* firstCaption;
        const char* firstMode;
        const char* firstPreset;
    };
    // clang-format off
    const Case cases[] = {
        { -1,  0, 0,  0, "",         "",           ""                   },
        {  0,  0, 0,  0, "",         "",           ""                   },
        {  1, 13, 5, 20, "Mix L",    "Soft Tape",  "Quarter Clean"      },
        {  2, 12, 4, 20, "Rev Mix",  "Room",       "Clean Hall Default" },
        {  3,  9, 0,  0, "Low F",    "",           ""                   },
        {  4,  9, 6, 20, "Sat Mix",  "Warm Tube",  "Warm Club Glue"     },
        {  5,  7, 6, 20, "Dist Mix", "Soft Tube",  "Soft Tube Push"     },
        {  6,  7, 0,  0, "Cho Mix",  "",           ""                   },
        {  7,  6, 0,  0, "Thresh",   "",           ""                   },
        {  8,  8, 0,  0, "Hyper",    "",           ""                   },
        {  9,  0, 0,  0, "",         "",           ""                   },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Tags every failure below with the type, since all cases share one loop.
        SCOPED_TRACE (c.type);
        EXPECT_EQ (captionCount (c.type), c.knobs);
        EXPECT_EQ (fxParamLabelsForType (c.type)[0], c.firstCaption);
        EXPECT_EQ (fxModeNamesForType (c.type).size(), c.modes);
        EXPECT_EQ (fxModeNamesForType (c.type)[0], c.firstMode);
        EXPECT_EQ (fxPresetNamesForType (c.type).size(), c.presets);
        EXPECT_EQ (fxPresetNamesForType (c.type)[0], c.firstPreset);
    }

    // The delay's packed toggle pairs have no knob; parameters 12 to 16 belong to the delay alone,
    // but for the reverb's Diffuse on 13.
    const auto delay = fxParamLabelsForType (1);
    EXPECT_TRUE (delay[8].isEmpty() && delay[9].isEmpty() && delay[10].isEmpty());
    EXPECT_EQ (delay[15], "Reso");
    EXPECT_EQ (fxParamLabelsForType (2)[12], "Diffuse");
    // Types 3 to 8 have no caption at indexes 11 to 15, so those parameters get no knob in their
    // rows.
    for (int type = 3; type <= 8; ++type)
        for (size_t k = 11; k < 16; ++k)
            EXPECT_TRUE (fxParamLabelsForType (type)[k].isEmpty()) << type << " " << k;
}

// Every knob is 52 by 56 and placed relative to the row top passed in. Captioned knobs follow
// their type's layout, while uncaptioned ones fall back to a grid, either the delay's own or the
// general one, as the cases show.
TEST (FxEditorTables, KnobsSitWhereTheirTypePutsThem)
{
    struct Case
    {
        int type, knob;
        juce::Rectangle<int> bounds;
    };
    constexpr int top = 154;
    // clang-format off
    const Case cases[] = {
        { 1,  0, { 392, top + 48,  52, 56 } }, // Mix L
        { 1, 13, { 648, top + 48,  52, 56 } }, // Filt L, left of the divider
        { 1,  4, { 804, top + 48,  52, 56 } }, // Mix R, right of it
        { 1, 15, { 1060, top + 48, 52, 56 } }, // Reso
        { 1, 12, { 716, top + 114, 52, 56 } }, // Mod, lower pair
        { 1,  9, { 454, top + 106, 52, 56 } }, // no caption: the delay's own grid
        { 2,  6, { 764, top + 42,  52, 56 } }, // Size
        { 2,  9, { 516, top + 108, 52, 56 } }, // Low Cut
        { 2, 12, { 640, top + 108, 52, 56 } }, // Diffuse
        { 2, 11, { 578, top + 96,  52, 56 } }, // no caption: general rule
        { 3,  4, { 640, top + 42,  52, 56 } }, // Mid Q ends the first line of five
        { 3,  8, { 578, top + 108, 52, 56 } }, // High G
        { 4,  9, { 640, top + 108, 52, 56 } }, // Qual
        { 7,  5, { 702, top + 38,  52, 56 } }, // compressor Mix, general rule
        { 0, 15, { 826, top + 96,  52, 56 } },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (fxKnobDesignRect (c.type, top, c.knob), c.bounds) << c.type << " knob " << c.knob;
    // Knob 0 of type 3 sits 42 below its row top, so the expected y of 576 fixes fxRowTop (2) at
    // 534.
    EXPECT_EQ (fxKnobDesignRect (3, fxRowTop (2), 0), juce::Rectangle<int> (392, 534 + 42, 52, 56));
}

// The cases set only parameters 9, 10 and 11, which hold the packed pairs; each case compares all
// six states at once, in the order given on states.
TEST (FxRowReadouts, DelayTogglesDecodeTheirPackedPairs)
{
    struct Case
    {
        std::map<int, float> values;
        std::array<bool, 6> states; // L SYNC, L DOT, L TRIP, R SYNC, R DOT, R TRIP
    };
    // clang-format off
    const Case cases[] = {
        { {},                                  { true,  false, false, true,  false, false } }, // missing: synced, plain
        { { { 9, 0.0f }, { 10, 1.0f } },       { false, true,  false, false, true,  false } },
        { { { 9, 0.333f }, { 11, 0.667f } },   { true,  false, false, false, false, true  } },
        { { { 9, 0.5f }, { 10, 0.2f } },       { false, true,  false, true,  false, false } },
        { { { 10, -0.5f }, { 11, 7.0f } },     { true,  false, true,  true,  false, true  } }, // over 1 acts as 1
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (delayToggleStates (slotWith (c.values)), c.states);
}

TEST (FxRowReadouts, DelayReverbAndCompressorShowTheirOwnUnits)
{
    struct Case
    {
        int type;
        std::map<int, float> values;
        std::pair<bool, bool> synced;
        int knob;
        const char* valueText;
        const char* tooltip;
    };
    // clang-format off
    const Case cases[] = {
        { 1, { { 2, 0.45f } }, { false, false },  1, "120ms", "Delay Time L: 120 ms" }, // 7 x 0.45 = 3.15 -> 3
        { 1, { { 2, 0.45f } }, { true,  false },  1, "1/8",   "Delay Sync Time L: 1/8" },
        { 1, { { 2, 0.0f } },  { false, false },  1, "20ms",  "Delay Time L: 20 ms" },
        { 1, { { 2, 1.0f } },  { false, false },  1, "560ms", "Delay Time L: 560 ms" },
        { 1, { { 2, 1.0f } },  { true,  false },  1, "1/128", "Delay Sync Time L: 1/128" },
        { 1, {},               { false, false },  5, "180ms", "Delay Time R: 180 ms" }, // missing: 0.55 -> 4
        { 1, { { 6, 0.3f } },  { false, true },   5, "1/4",   "Delay Sync Time R: 1/4" },
        { 1, { { 8, 0.254f } }, { false, false }, 7, "25%",   "Delay Saturation Amount" },
        { 1, {},               { false, false },  0, "",      "Mix L" },
        { 2, { { 2, 0.5f } },  {},                1, "90ms",  "Reverb PreDelay: 90ms" },
        { 2, { { 3, 0.3f } },  {},                2, "3.14s", "Reverb Decay: 3.14s" },
        { 2, {},               {},                4, "",      "Reverb Density: early-to-late balance and tail diffusion" },
        { 2, { { 10, 0.0f } }, {},                9, "40Hz",  "Reverb Low Cut: removes low-end mud from the tail" },
        { 2, { { 10, 1.0f } }, {},                9, "1.00k", "Reverb Low Cut: removes low-end mud from the tail" },
        { 2, { { 11, 1.0f } }, {},               10, "20.0k", "Reverb High Cut: darkens the feedback tail and reduces metallic ringing" },
        { 2, { { 11, 0.0f } }, {},               10, "2.50k", "Reverb High Cut: darkens the feedback tail and reduces metallic ringing" },
        { 2, {},               {},               12, "",      "Reverb Diffusion: smooths the tank and reduces grainy ringing" },
        { 7, { { 1, 0.5f } },  {},                0, "-18.0dB", "Compressor Threshold: -18.0 dB" },
        { 7, { { 2, 0.5f } },  {},                1, "10.5:1",  "Compressor Ratio: 10.5:1" },
        { 7, { { 3, 0.0f } },  {},                2, "1ms",     "Compressor Attack: 1ms" },
        { 7, { { 4, 1.0f } },  {},                3, "580ms",   "Compressor Release: 580ms" },
        { 7, { { 5, 0.0f } },  {},                4, "-6.0dB",  "Compressor Makeup Gain: -6.0 dB" },
        { 7, {},               {},                5, "72%",     "Compressor Wet Mix" },
        { 3, { { 1, 0.5f } },  {},                0, "",        "Low F" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Texts are indexed by knob number, and the type's own captions are passed in, so a knob
        // with no readout can fall back to its caption.
        const auto texts = fxRowKnobTexts (c.type, fxParamLabelsForType (c.type), slotWith (c.values), c.synced);
        EXPECT_EQ (texts[(size_t) c.knob].valueText, c.valueText) << c.type << " knob " << c.knob;
        EXPECT_EQ (texts[(size_t) c.knob].tooltip, c.tooltip) << c.type << " knob " << c.knob;
    }
}

// Each p fills the whole dsp slot, but the reader sees only predelay, decay, low cut and high cut.
// The texts must equal the rack's mapped values once formatted; at p = 0 the cuts read 40Hz and
// 2.50k.
TEST (FxRowReadouts, ReverbReadoutsFollowTheRacksMapping)
{
    // The readouts show what the rack makes of the slot values before its safety limits.
    for (const float p : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
    {
        // Value-initialised, then fill sets every parameter to p.
        rsq::dsp::SlotParameters slot {};
        slot.fill (p);
        // The second argument is empty braces, so the mapping runs with that argument's defaults.
        const auto mapped = rsq::dsp::mapReverbSlotParams (slot, {});
        const auto texts = fxRowKnobTexts (2, fxParamLabelsForType (2), slotWith ({ { 2, p }, { 3, p }, { 10, p }, { 11, p } }),
                                           {});
        EXPECT_EQ (texts[1].valueText, formatTimeSeconds (mapped.predelay)) << p;
        EXPECT_EQ (texts[2].valueText, formatTimeSeconds (mapped.decay)) << p;
        EXPECT_EQ (texts[9].valueText, formatHertz (mapped.lowCut)) << p;
        EXPECT_EQ (texts[10].valueText, formatHertz (mapped.highCut)) << p;
    }
}

// formatHertz shows whole hertz below 1000, so 999.4 reads 999Hz. At 1000 and above it shows
// kilohertz with a k suffix to three significant figures: 2500 gives 2.50k and 12000 gives 12.0k.
TEST (FxFormatters, HertzAndLogRange)
{
    EXPECT_EQ (formatHertz (440.4f), "440Hz");
    EXPECT_EQ (formatHertz (999.4f), "999Hz");
    EXPECT_EQ (formatHertz (2500.0f), "2.50k");
    EXPECT_EQ (formatHertz (12000.0f), "12.0k");
    // mapUnitToLogRange gives low * (high / low) ^ u with u held to 0..1. So 0.5 over 40 to 1000
    // is 40 * 25^0.5 = 200, -3 gives the low end 40, and 1.3 gives the high end 20000.
    EXPECT_FLOAT_EQ (mapUnitToLogRange (0.5f, 40.0f, 1000.0f), 200.0f);
    EXPECT_FLOAT_EQ (mapUnitToLogRange (-3.0f, 40.0f, 1000.0f), 40.0f);
    EXPECT_FLOAT_EQ (mapUnitToLogRange (1.3f, 2500.0f, 20000.0f), 20000.0f);
}
