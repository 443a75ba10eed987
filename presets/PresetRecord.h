#pragma once

#include "presets/ParameterMap.h"

#include <juce_core/juce_core.h>

namespace rsq::presets
{
// One preset's metadata and parameter values. A plain value type.
struct PresetRecord
{
    int bank = 0; // 0 = factory bank, 1 = user bank
    juce::String category { "Init" };
    juce::String name { "Init Clean Qel" };
    juce::String author { "Ruvona Sovel" };
    juce::String type { "Init" };
    juce::String character { "neutral" };
    bool bpm_sync = false;
    bool favorite = false;
    int cpu_class = 1; // 0 Lite, 1 Normal, 2 Rich, 3 Extreme
    int recommended_polyphony = 8;
    juce::String description;
    ParameterMap parameters;
    juce::String version { "1.0.0" };
    juce::String created_at; // ISO 8601 text, or "factory"
    juce::String modified_at;
    // Set once the factory finishing pass has run; copies carry it, files never hold it.
    bool finished = false;

    // The value of id, or fallback when the map lacks it; never inserts.
    float parameterOr (const juce::String& id, float fallback) const;
    void setParameter (const juce::String& id, float value);
    // Every stored preset plays at the same master level.
    void normaliseMasterGain();

    // Gives the preset one category of the preset-category list as a preset of the named bank:
    // sets the category, a generic type and the preset_category parameter.
    void assignBankCategory (const juce::String& bankName);
};

bool operator== (const PresetRecord& a, const PresetRecord& b);
inline bool operator!= (const PresetRecord& a, const PresetRecord& b) { return ! (a == b); }

// One scanned file of the user folder.
struct UserPresetEntry
{
    PresetRecord record;
    juce::File file;
    bool invalid = false;
    juce::String error;
};

struct PresetApplyResult
{
    juce::StringArray messages;
    juce::StringArray appliedIds; // in the order of setting
    juce::StringArray unknownIds; // each once
    bool changed = false;
};

struct PresetOperationResult
{
    bool ok = false;
    juce::String message;
    // The last four are copied from the apply result of a load and stay empty otherwise.
    juce::StringArray messages;
    juce::StringArray appliedIds;
    juce::StringArray unknownIds;
    bool changed = false;
};

// The editor's request to save the current sound as a user preset.
struct UserPresetFields
{
    juce::String name;
    juce::String bank; // not read by the save: user presets always go to the user bank
    juce::String author;
    juce::String type;
    juce::String character;
    bool bpm_sync = false;
    bool favorite = false;
    juce::String description;
    bool overwrite = false;
};

// 0 -> "Factory", anything else -> "User".
juce::String bankText (int bank);
// Only the exact text "User".
bool isUserBankName (const juce::String& text);
// 0 "Lite", 1 "Normal", 2 "Rich", 3 "Extreme"; any other value "Normal".
juce::String cpuClassToText (int cpuClass);
// "Lite" 0, "Rich" 2, "Extreme" 3; anything else (other letter case included) 1.
int cpuClassFromText (const juce::String& text);
} // namespace rsq::presets
