#pragma once

// Small shorthands shared by the painters: every computed width and height is floored at 0, and
// alphas are given either as a float or as a byte.

#include "gui/TextFit.h"

#include <juce_graphics/juce_graphics.h>

namespace rsq::gui::paint
{
inline juce::Rectangle<float> box (float x, float y, float w, float h) noexcept
{
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}

inline juce::Colour alphaByte (juce::Colour c, int alpha) noexcept
{
    return c.withAlpha (static_cast<juce::uint8> (alpha));
}

// A vertical gradient from y0 to y1 at x, with an optional middle stop.
inline juce::ColourGradient vertical (juce::Colour top, juce::Colour bottom, float x, float y0, float y1)
{
    return juce::ColourGradient (top, x, y0, bottom, x, y0 + juce::jmax (y1 - y0, 0.01f), false);
}

// A shape that has collapsed to a point (a knob or panel of almost no size) would give a gradient of
// zero length, which the renderer divides by; such a gradient is given a tiny length instead.
inline juce::Point<float> apart (juce::Point<float> from, juce::Point<float> to) noexcept
{
    return from.getDistanceFrom (to) < 0.01f ? from.translated (0.0f, 0.01f) : to;
}

inline juce::ColourGradient linear (juce::Colour c0, juce::Point<float> p0, juce::Colour c1, juce::Point<float> p1)
{
    return juce::ColourGradient (c0, p0, c1, apart (p0, p1), false);
}

inline juce::ColourGradient radial (juce::Colour c0, juce::Point<float> centre, juce::Colour c1, juce::Point<float> edge)
{
    return juce::ColourGradient (c0, centre, c1, apart (centre, edge), true);
}

// One line at the current font, fitted to the box (see TextFit.h).
inline void fitText (juce::Graphics& g, const juce::String& text, int x, int y, int w, int h,
                     juce::Justification justification)
{
    drawTextLine (g, { text, g.getCurrentFont(), { x, y, juce::jmax (0, w), juce::jmax (0, h) }, justification });
}
} // namespace rsq::gui::paint
