#pragma once

// Small rules shared by the FX page's draggable pictures: stored values clamped to 0..1, a
// logarithmic frequency axis, the pointer's drag area and the nearest handle.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>

namespace rsq::editor::picture
{
inline float clamp01 (float v) { return juce::jlimit (0.0f, 1.0f, v); }

// Stores the new values clamped to 0..1; false, storing nothing, when they equal the stored ones.
template <size_t N>
bool storeClamped (std::array<float, N>& stored, std::array<float, N> next)
{
    for (auto& v : next)
        v = clamp01 (v);
    if (next == stored)
        return false;
    stored = next;
    return true;
}

// Position of a frequency on a logarithmic axis from lowHz to highHz, 0..1.
inline float axisFraction (float hz, float lowHz, float highHz)
{
    return clamp01 ((std::log (juce::jlimit (lowHz, highHz, hz)) - std::log (lowHz)) / (std::log (highHz) - std::log (lowHz)));
}

// A drag acts only within the plot enlarged by 18 px on every side (right and bottom edges excluded).
inline bool insideDragArea (juce::Point<float> pointer, juce::Rectangle<float> plot)
{
    return plot.expanded (18.0f).contains (pointer);
}

// The handle whose centre lies nearest to the pointer, with no distance limit; on an equal
// distance the earlier handle wins.
template <typename CentreOf>
int nearestHandle (juce::Point<float> pointer, int handleCount, CentreOf centreOf)
{
    int nearest = 0;
    float nearestDistance = 0.0f;
    for (int handle = 0; handle < handleCount; ++handle)
    {
        const float distance = centreOf (handle).getDistanceSquaredFrom (pointer);
        if (handle == 0 || distance < nearestDistance)
        {
            nearest = handle;
            nearestDistance = distance;
        }
    }
    return nearest;
}
} // namespace rsq::editor::picture
