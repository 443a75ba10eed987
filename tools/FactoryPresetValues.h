#pragma once

#include <juce_core/juce_core.h>

namespace rsq::tools
{
// The values of the factory preset with this exact name as parameter id -> value text, each held
// within its parameter's range (whole for switches, integers and choices) as a preset load does.
// False, with a message, when the bank has no such preset.
bool factoryPresetValues (const juce::String& name, juce::StringPairArray& values, juce::String& error);

// One line per factory preset: index, category and name, tab-separated.
juce::String factoryPresetListing();
} // namespace rsq::tools
