#pragma once

#include "presets/PresetRecord.h"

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
