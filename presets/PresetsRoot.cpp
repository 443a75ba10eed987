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
    return folder == juce::File() ? juce::File() : folder.getChildFile (name);
}

juce::File userPresetFolder() { return childOf (presetsRootFolder(), "User"); }

juce::File expansionFolder() { return childOf (childOf (presetsRootFolder(), "Factory"), "Expansions"); }

juce::File factoryOverrideFile()
{
    return childOf (childOf (presetsRootFolder(), "Factory"), "factory-overrides.rsqfactory");
}
} // namespace rsq::presets
