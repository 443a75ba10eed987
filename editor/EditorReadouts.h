#pragma once

// The texts the editor derives from parameter values: the header's load readout, the LFO preview's
// caption and the LFO Time knob's readout with its tooltip.

#include <juce_core/juce_core.h>

namespace rsq::editor
{
// "CPU 12.3% / 4 voices": the load with one decimal.
juce::String cpuReadoutText (float loadPercent, int voices);

// Wave A's name, or "A + B 35%" once the blend is above 1%; an index outside the list reads "LFO".
juce::String makeLfoWavePairCaption (const juce::StringArray& names, int waveA, int waveB, float blend);

struct TimeReadout
{
    juce::String valueText;
    juce::String tooltip;
};

// A synced LFO shows its division ("1/8"), a free one its rate ("1.50Hz").
TimeReadout lfoTimeReadout (bool synced, float divisionValue, float rateHz);
} // namespace rsq::editor
