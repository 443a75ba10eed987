#include "presets/PresetNames.h"

#include "presets/PresetsRoot.h"

namespace rsq::presets
{
juce::String currentTimestamp() { return juce::Time::getCurrentTime().toISO8601 (true); }

juce::String timestampDigits (const juce::String& timestamp) { return timestamp.retainCharacters ("0123456789T"); }

juce::String timestampDigits() { return timestampDigits (currentTimestamp()); }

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

    // Two removals within one millisecond would share a name; the later one gets " (2)" and so on
    // rather than replacing the earlier.
    const auto deleted = storeFolder.getParentDirectory().getChildFile ("Deleted");
    const auto stem = file.getFileNameWithoutExtension() + "_" + timestampDigits();
    const auto target = deleted.getChildFile (stem + extension);
    return target.exists() ? deleted.getNonexistentChildFile (stem, extension, true) : target;
}
} // namespace rsq::presets
