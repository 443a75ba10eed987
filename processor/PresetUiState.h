#pragma once

#include <juce_core/juce_core.h>

// The preset selection that the editor shows; kept by the processor and saved with the host state.
struct PresetUiState
{
    int bankSelectorId = 1;
    int presetIndex = 0;
    juce::String category { "Init" };
    juce::String expansionBankName;

    bool operator== (const PresetUiState& other) const
    {
        return bankSelectorId == other.bankSelectorId && presetIndex == other.presetIndex
            && category == other.category && expansionBankName == other.expansionBankName;
    }
};
