#pragma once

// Writes one of a rack slot's 16 own parameters as a user edit. The id is the slot's prefix
// ("fx1" .. "fx6") + "_param_" + the index as two digits; the value is written as given and the
// parameter's range does the limiting.

#include <juce_core/juce_core.h>

class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editor
{
// "fx2", 7 -> "fx2_param_07".
juce::String fxSlotParamId (const juce::String& slotPrefix, int index);

struct FxSlotParamWriter
{
    RuvonaSovelQelAudioProcessorEditor& editor;
    juce::String slotPrefix;

    void set (int index, float plainValue) const;
};
} // namespace rsq::editor
