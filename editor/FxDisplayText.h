#pragma once

// Readout texts shared by the FX page's draggable pictures.

#include <juce_core/juce_core.h>

namespace rsq::editor
{
// "93Hz" below 1 kHz (rounded to whole hertz), "7.57kHz" below 10 kHz, "12.0kHz" from there.
juce::String formatDisplayFrequency (float hz);
// "+0.0dB", "+3.5dB", "-3.5dB": one decimal, a plus sign from 0 dB up.
juce::String formatDisplayGain (float dB);
} // namespace rsq::editor
