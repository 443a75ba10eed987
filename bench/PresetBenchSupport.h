#pragma once

// Preset folders for the benchmarks: a fresh application-data folder per run, full user presets and
// expansion banks written as the program writes them.

#include "presets/PresetXml.h"
#include "processor/ParameterSpec.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdlib>

namespace rsq::bench
{
// A fresh XDG_CONFIG_HOME for as long as the object lives.
struct BenchHome
{
    BenchHome()
    {
        folder.createDirectory();
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            saved = old;
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~BenchHome()
    {
        if (saved.isNotEmpty())
            setenv ("XDG_CONFIG_HOME", saved.toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
        folder.deleteRecursively();
    }

    juce::File presets() const { return folder.getChildFile ("RuvonaSovelQelPelto/Presets"); }

    const juce::File folder = juce::File::createTempFile ("rsq-preset-bench");
    juce::String saved;
};

// Every parameter of the table set, as a preset saved from a real sound holds them.
inline rsq::presets::PresetRecord fullRecord (const juce::String& name)
{
    rsq::presets::PresetRecord record;
    record.name = name;
    for (const auto& row : rsq::params::getParameterSpecs())
        record.setParameter (row.id, row.minValue + 0.4f * (row.maxValue - row.minValue));
    return record;
}

inline void writeUserPresets (const juce::File& userFolder, int count)
{
    for (int i = 0; i < count; ++i)
    {
        juce::String error;
        rsq::presets::savePresetFile (fullRecord ("User " + juce::String (i)),
                                      userFolder.getChildFile ("User_" + juce::String (i) + ".rsqpreset"), error);
    }
}

inline void writeExpansionBanks (const juce::File& expansionFolder, int banks, int presetsPerBank)
{
    expansionFolder.createDirectory();
    for (int b = 0; b < banks; ++b)
    {
        const auto name = "Bank " + juce::String (b);
        juce::ValueTree root ("RuvonaSovelQelExpansion");
        root.setProperty ("format_version", "1", nullptr);
        root.setProperty ("id", "bank_" + juce::String (b), nullptr);
        root.setProperty ("name", name, nullptr);
        juce::ValueTree list ("Presets");
        for (int p = 0; p < presetsPerBank; ++p)
            list.appendChild (rsq::presets::presetToValueTree (fullRecord (name + " " + juce::String (p))), nullptr);
        root.appendChild (list, nullptr);
        expansionFolder.getChildFile ("bank_" + juce::String (b) + ".qel").replaceWithText (root.toXmlString());
    }
}

} // namespace rsq::bench
