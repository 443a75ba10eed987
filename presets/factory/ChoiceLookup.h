#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace rsq::presets
{
// An older filter-model name and the model that replaced it.
struct FilterModelAlias
{
    const char* oldName;
    const char* currentName;
};

extern const std::array<FilterModelAlias, 63> filterModelAliases;

// Position of the text in the list (exact, case-sensitive). Only for the filter-model list does a
// miss fall back to the older names, so recipes written against earlier model names still find
// their model. Anything unknown gives 0, the list's first entry.
int choiceIndexWithAliases (const juce::StringArray& list, const juce::String& text);
} // namespace rsq::presets
