/*
 * Works out the preset folders below the roaming application-data folder. Every path is built
 * through childOf, so when there is no application-data folder, the empty root stays empty all the
 * way down.
 */
#include "presets/PresetsRoot.h"

#include "platform/AppDataFolder.h"

namespace rsq::presets
{
juce::File presetsRootFolder()
{
    if (const auto appData = platform::roamingAppDataFolder())
        return appData->getChildFile ("RuvonaSovelQelPelto").getChildFile ("Presets");

    return {};
}

juce::File childOf (const juce::File& folder, const juce::String& name)
{
    // A default-constructed juce::File is the empty file; comparing against it catches the
    // missing-root case.
    return folder == juce::File() ? juce::File() : folder.getChildFile (name);
}

juce::File userPresetFolderIn (const juce::File& presetsRoot) { return childOf (presetsRoot, "User"); }

juce::File expansionFolderIn (const juce::File& presetsRoot)
{
    return childOf (childOf (presetsRoot, "Factory"), "Expansions");
}

juce::File factoryOverrideFileIn (const juce::File& presetsRoot)
{
    return childOf (childOf (presetsRoot, "Factory"), "factory-overrides.rsqfactory");
}

juce::File userPresetFolder() { return userPresetFolderIn (presetsRootFolder()); }

juce::File expansionFolder() { return expansionFolderIn (presetsRootFolder()); }

juce::File factoryOverrideFile() { return factoryOverrideFileIn (presetsRootFolder()); }
} // namespace rsq::presets
