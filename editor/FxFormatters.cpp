/*
 * Formats seconds and hertz for readouts, maps 0..1 onto a logarithmic range, and packs a
 * left/right toggle pair into one float and back.
 */
#include "editor/FxFormatters.h"

#include <cmath>

namespace rsq::editor
{
juce::String formatTimeSeconds (float seconds)
{
    seconds = juce::jlimit (0.0f, 99.0f, seconds);
    // For example, 0.25 gives "250ms", 2.5 gives "2.50s" and 12 gives "12.0s".
    if (seconds < 1.0f)
        return juce::String (juce::roundToInt (seconds * 1000.0f)) + "ms";
    return juce::String (seconds, seconds < 10.0f ? 2 : 1) + "s";
}

juce::String formatHertz (float hertz)
{
    if (hertz >= 1000.0f)
        return juce::String (hertz / 1000.0f, hertz < 10000.0f ? 2 : 1) + "k";
    return juce::String (juce::roundToInt (hertz)) + "Hz";
}

float mapUnitToLogRange (float x, float lo, float hi)
{
    return lo * std::pow (hi / lo, juce::jlimit (0.0f, 1.0f, x));
}

float encodeStereoToggle (bool left, bool right)
{
    if (left && right)
        return 1.0f;
    if (left)
        return 0.333f;
    if (right)
        return 0.667f;
    return 0.0f;
}

// The thresholds are the midpoints between the encoded values 0, 0.333, 0.667 and 1, so each
// encoding decodes back to its own pair.
std::pair<bool, bool> decodeStereoToggle (float value)
{
    if (value < 0.0f)
        return { false, false };
    value = juce::jmin (value, 1.0f);
    if (value >= 0.833f)
        return { true, true };
    if (value >= 0.5f)
        return { false, true };
    if (value >= 0.167f)
        return { true, false };
    return { false, false };
}
} // namespace rsq::editor
