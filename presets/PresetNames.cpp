#include "presets/PresetNames.h"

#include "presets/PresetsRoot.h"

namespace rsq::presets
{
juce::String currentTimestamp() { return juce::Time::getCurrentTime().toISO8601 (true); }

juce::String timestampDigits (const juce::String& timestamp) { return timestamp.retainCharacters ("0123456789T"); }

juce::String sanitisePresetName (const juce::String& name)
{
    auto stem = name.trim()
                    .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-")
                    .replaceCharacter (' ', '_');
    while (stem.contains ("__"))
        stem = stem.replace ("__", "_");
    if (stem.isEmpty())
        stem = "Untitled";
    return stem.substring (0, 96);
}

juce::File presetFileForName (const juce::File& folder, const juce::String& name)
{
    return childOf (folder, sanitisePresetName (name) + presetFileExtension);
}

juce::File deletedFileFor (const juce::File& storeFolder, const juce::File& file, const juce::String& extension)
{
    if (storeFolder == juce::File())
        return {};

    const auto stamp = timestampDigits (currentTimestamp());
    return storeFolder.getParentDirectory().getChildFile ("Deleted").getChildFile (
        file.getFileNameWithoutExtension() + "_" + stamp + extension);
}
} // namespace rsq::presets
