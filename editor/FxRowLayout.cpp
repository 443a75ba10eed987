/*
 * Places a knob of an FX editor row according to the slot's effect type. Dual Delay (type 1) uses
 * a table of thirteen fixed places. Types 2, 3 and 4 have their own line rules for the low knob
 * indices. Every other knob falls back to an eight-column grid. y values are offsets from the
 * row's top.
 */
#include "editor/FxRowLayout.h"

namespace rsq::editor
{
namespace
{
constexpr int knobWidth = 52;
constexpr int knobHeight = 56;

// x is absolute; dy is measured from the row top.
struct KnobPlace
{
    int knobIndex, x, dy;
};

// The Dual Delay's left group, right group and lower pair sit either side of the divider at x 778.
// clang-format off
const KnobPlace dualDelayKnobs[] = {
    {  0, 392,  48 }, {  1, 456,  48 }, {  2, 520,  48 }, {  3, 584,  48 }, { 13, 648,  48 }, {  7, 716,  48 },
    {  4, 804,  48 }, {  5, 868,  48 }, {  6, 932,  48 }, { 14, 996,  48 }, { 15, 1060, 48 },
    { 11, 648, 114 }, { 12, 716, 114 },
};
// clang-format on

juce::Point<int> generalPlace (int i)
{
    return { 392 + 62 * (i % 8), 38 + 58 * (i / 8) };
}

juce::Point<int> knobPlace (int fxType, int i)
{
    switch (fxType)
    {
        // Knobs 8, 9 and 10 are not in the table. They fall to the line at dy 106, at x 392, 454
        // and 516.
        case 1:
            for (const auto& place : dualDelayKnobs)
                if (place.knobIndex == i)
                    return { place.x, place.dy };
            return { 392 + 62 * (i % 8), 48 + 58 * (i / 8) };
        // Knobs 0..6 form the first line, 7..10 restart at x 392 on the second line, and 12 sits
        // at x 640. Knob 11 and knobs 13..15 use the general grid.
        case 2:
            if (i <= 6)
                return { 392 + 62 * i, 42 };
            if (i <= 10)
                return { 392 + 62 * (i - 7), 108 };
            if (i == 12)
                return { 640, 108 };
            return generalPlace (i);
        // Five knobs per line, 66 px apart. For example, i = 7 gives (516, 108). Type 4 extends
        // the same rule to knob 9.
        case 3:
            if (i <= 8)
                return { 392 + 62 * (i % 5), 42 + 66 * (i / 5) };
            return generalPlace (i);
        case 4:
            if (i <= 9)
                return { 392 + 62 * (i % 5), 42 + 66 * (i / 5) };
            return generalPlace (i);
        default:
            return generalPlace (i);
    }
}
} // namespace

juce::Rectangle<int> fxKnobDesignRect (int fxType, int rowTop, int knobIndex)
{
    const auto place = knobPlace (fxType, knobIndex);
    return { place.x, rowTop + place.y, knobWidth, knobHeight };
}
} // namespace rsq::editor
