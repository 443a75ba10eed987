/*
 * Formats frequencies and gains as the short readout strings of the FX pictures.
 */
#include "editor/FxDisplayText.h"

namespace rsq::editor
{
juce::String formatDisplayFrequency (float hz)
{
    // 999.6 Hz still takes this branch and rounds to "1000Hz".
    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + "Hz";
    const float khz = hz / 1000.0f;
    return juce::String (khz, hz < 10000.0f ? 2 : 1) + "kHz";
}

juce::String formatDisplayGain (float dB)
{
    return (dB >= 0.0f ? "+" : "") + juce::String (dB, 1) + "dB";
}
} // namespace rsq::editor
