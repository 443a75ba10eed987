#pragma once

#include "presets/PresetRecord.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace rsq::presets::testing
{
inline PresetRecord recordOf (const juce::String& category, const juce::String& type, const juce::String& name = {})
{
    PresetRecord record;
    record.category = category;
    record.type = type;
    record.name = name;
    return record;
}

inline std::set<std::string> idsOf (const PresetRecord& record)
{
    std::set<std::string> ids;
    for (const auto& entry : record.parameters)
        ids.insert (entry.first.toStdString());
    return ids;
}

// Ids formed from one prefix and a list of suffixes.
inline std::set<std::string> idsWith (const juce::String& prefix, std::initializer_list<const char*> suffixes)
{
    std::set<std::string> ids;
    for (const auto* suffix : suffixes)
        ids.insert ((prefix + suffix).toStdString());
    return ids;
}
} // namespace rsq::presets::testing

#include "presets/factory/FactoryPresetRecipe.h"

namespace rsq::presets::testing
{
inline FactoryPresetRecipe recipeOf (int family, int variant, bool wet, const juce::String& category = "Lead",
                                     const juce::String& name = "Test", bool bpmSync = true)
{
    FactoryPresetRecipe recipe;
    recipe.category = category;
    recipe.name = name;
    recipe.type = category;
    recipe.character = "a / b / c";
    recipe.bpm_sync = bpmSync;
    recipe.description = "Factory preset.";
    recipe.family = family;
    recipe.variant = variant;
    recipe.wet = wet;
    return recipe;
}

// Checks id -> value pairs, naming the id on a mismatch.
struct Expected
{
    const char* id;
    float value;
};

inline void expectValues (const PresetRecord& record, std::initializer_list<Expected> expected)
{
    for (const auto& e : expected)
    {
        ASSERT_EQ (record.parameters.count (e.id), 1u) << e.id << " missing";
        EXPECT_NEAR (record.parameterOr (e.id, -999.0f), e.value, 1e-5f) << e.id;
    }
}
} // namespace rsq::presets::testing
