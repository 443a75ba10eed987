#pragma once

#include "presets/PresetRecord.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The value of an id the writer must have written.
inline float valueOf (const PresetRecord& record, const char* id)
{
    EXPECT_EQ (record.parameters.count (id), 1u) << id << " was not written";
    return record.parameterOr (id, -999.0f);
}

// A record of this class with these values set before the step under test.
inline PresetRecord recordWith (const char* category, const char* type, const char* name,
                                std::initializer_list<Expected> before)
{
    auto record = recordOf (category, type, name);
    for (const auto& e : before)
        record.setParameter (e.id, e.value);
    return record;
}

// The map holds exactly the ids of the table's default map (so only table ids), each finite.
inline void expectExactlyTableIds (const PresetRecord& record, const ParameterMap& defaults)
{
    ASSERT_EQ (record.parameters.size(), defaults.size());
    auto expected = defaults.begin();
    for (const auto& [id, value] : record.parameters)
    {
        ASSERT_EQ (id, expected->first) << "not a parameter table id";
        EXPECT_TRUE (std::isfinite (value)) << id;
        ++expected;
    }
}

inline void expectValues (const PresetRecord& record, std::initializer_list<Expected> expected)
{
    for (const auto& e : expected)
    {
        ASSERT_EQ (record.parameters.count (e.id), 1u) << e.id << " missing";
        EXPECT_NEAR (record.parameterOr (e.id, -999.0f), e.value, 1e-5f) << e.id;
    }
}
} // namespace rsq::presets::testing
