/*
 * Checks the editor's text readouts as plain functions: the CPU and voice-count line, the caption
 * that names two blended LFO shapes from the shape choice list, and the LFO time knob's value text
 * and tooltip in synced and free modes. Each case pins the exact string.
 */
#include "editor/EditorReadouts.h"
#include "processor/ChoiceLists.h"

#include <gtest/gtest.h>

using namespace rsq::editor;

TEST (EditorReadouts, CpuTextHasOneDecimal)
{
    EXPECT_EQ (cpuReadoutText (12.34f, 4), "CPU 12.3% / 4 voices");
    EXPECT_EQ (cpuReadoutText (0.0f, 0), "CPU 0.0% / 0 voices");
    // 99.96 rounds up to 100.0 at one decimal, so the figure can grow to a fourth digit.
    EXPECT_EQ (cpuReadoutText (99.96f, 64), "CPU 100.0% / 64 voices");
}

TEST (EditorReadouts, LfoCaptionNamesTheBlendAboveOnePercent)
{
    const auto names = rsq::params::lfoShapeChoices();
    // Indexes outside the choice list (30, -1) name that side "LFO". A blend of 0.005 is under one
    // percent and shows the first shape alone, as a blend of 0 does.
    struct Case
    {
        int a, b;
        float blend;
        const char* caption;
    };
    // clang-format off
    const Case cases[] = {
        {  0, 1, 0.0f,   "Sine" },
        {  0, 1, 0.005f, "Sine" },
        {  0, 1, 0.5f,   "Sine + Ramp 50%" },
        {  3, 5, 0.35f,  "Saw + Square 35%" },
        { 30, 1, 0.5f,   "LFO + Ramp 50%" },
        { -1, 1, 0.0f,   "LFO" },
        { 21, 0, 1.0f,   "Random Hold + Sine 100%" },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (makeLfoWavePairCaption (names, c.a, c.b, c.blend), c.caption) << c.a << " " << c.b << " " << c.blend;
}

TEST (EditorReadouts, TimeKnobShowsTheDivisionOrTheRate)
{
    struct Case
    {
        bool synced;
        float division, rate;
        const char* text;
        const char* tooltip;
    };
    // clang-format off
    const Case cases[] = {
        { true,   4.0f, 1.0f,  "1/8",    "LFO Sync Time: 1/8" },
        { true,  12.0f, 1.0f,  "1/128",  "LFO Sync Time: 1/128" },
        { true,  -2.0f, 1.0f,  "4/1",    "LFO Sync Time: 4/1" },
        { true,   2.6f, 1.0f,  "1/4",    "LFO Sync Time: 1/4" },
        { false,  4.0f, 0.25f, "0.25Hz", "LFO Rate: 0.25 Hz" },
        { false,  4.0f, 1.5f,  "1.50Hz", "LFO Rate: 1.50 Hz" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Synced mode reads only the division and free mode only the rate, at two decimals. A
        // fractional division such as 2.6 still reads as one step name, 1/4.
        const auto readout = lfoTimeReadout (c.synced, c.division, c.rate);
        EXPECT_EQ (readout.valueText, c.text);
        EXPECT_EQ (readout.tooltip, c.tooltip);
    }
}
