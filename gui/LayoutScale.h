#pragma once

// The editor scales its design rectangles to the window; the text inside them, and the insets that
// frame it, follow the same scale, so every text fills its box as it does at the design size.

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gui
{
// The scale a component is drawn at: its own mark or its nearest ancestor's, else 1.
float layoutScaleOf (const juce::Component& component);
// Marks a component (the editor) and with it all its children. Returns whether the scale changed.
bool setLayoutScale (juce::Component& component, float scale);

// The size a component has at the design size: the one the editor recorded for it, else its own
// size at its layout scale. Painters take their size classes from it, so every size draws a widget
// the way the design size does.
juce::Point<int> designSizeOf (const juce::Component& component);
void setDesignSize (juce::Component& component, juce::Point<int> designSize);

// A length of the design scaled, rounded to whole pixels.
inline int scaledPixels (float designLength, float scale) noexcept
{
    return juce::roundToInt (designLength * scale);
}
} // namespace rsq::gui
