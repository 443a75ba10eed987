#pragma once

// Where the widgets of an FX editor row sit, in the 1440 x 768 design space, for a row whose top
// is rowTop: visible row r (0..2) has its top at 154 + 190 r.

#include <juce_graphics/juce_graphics.h>

namespace rsq::editor
{
constexpr int fxVisibleRowCount = 3;
constexpr int fxFirstRowTop = 154;
constexpr int fxRowPitch = 190;

constexpr int fxRowTop (int visibleRow)
{
    return fxFirstRowTop + fxRowPitch * visibleRow;
}

// Knob knobIndex (0..15) of a row of the given effect type: 52 x 56 at the type's place for it.
juce::Rectangle<int> fxKnobDesignRect (int fxType, int rowTop, int knobIndex);
} // namespace rsq::editor
