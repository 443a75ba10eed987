#pragma once

#include <juce_core/juce_core.h>

namespace rsq::presets
{
// The arguments of one factory recipe preset: its metadata and which family recipe, in which
// variant and how wet, writes its sound.
struct FactoryPresetRecipe
{
    juce::String category;
    juce::String name;
    juce::String type;
    juce::String character; // three words joined by " / "
    bool bpm_sync = false;
    juce::String description;
    int family = 0;  // family recipe 0..13
    int variant = 0; // variant inside the family, 0..15 in the bank
    bool wet = false;
};
} // namespace rsq::presets
