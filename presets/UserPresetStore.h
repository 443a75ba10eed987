#pragma once

#include "platform/FileIdentity.h"
#include "presets/PresetRecord.h"
#include "presets/ScanCache.h"

#include <optional>
#include <vector>

namespace rsq::presets
{
// The user bank: a folder of .rsqpreset files mirrored as a list sorted by preset name. Every change
// writes or moves files first and then rescans, so the list always reflects the disk; a removed or
// displaced preset goes to the "Deleted" folder beside the user folder, never away.
// With an empty folder (no application-data folder) the store stays empty and touches nothing.
class UserPresetStore
{
public:
    explicit UserPresetStore (juce::File folderToUse);

    void refresh();

    // The valid entry at index, or null.
    const UserPresetEntry* entryAt (int index) const;

    juce::File fileForName (const juce::String& name) const;
    juce::File deletedFileFor (const juce::File& file) const;

    bool savePreset (PresetRecord record, bool overwrite, juce::String& error);
    bool renamePreset (int index, const juce::String& newName, juce::String& error);
    bool removePreset (int index, juce::String& error);

    const juce::File folder;
    // Valid and invalid entries alike; indexes change with every refresh.
    std::vector<UserPresetEntry> entries;

private:
    // Each file's identity at the last scan: while it is unchanged on disk its entry in entries is
    // reused as it is, moved rather than copied or parsed again.
    struct ScannedFile
    {
        platform::FileIdentity identity;
    };
    PathMap<ScannedFile> scanned;
    // Whether every file of the last scan had an identity and so is in scanned.
    bool lastScanIdentifiedAll = false;

    // Every instance's store takes what the process read of an unchanged file.
    static UserPresetEntry scanFile (const juce::File& file, const std::optional<platform::FileIdentity>& identity);
    static UserPresetEntry readEntry (const juce::File& file);
    // The file's new place in "Deleted", or no file when it could not be moved.
    juce::File moveToDeleted (const juce::File& file, juce::String& error) const;

    JUCE_DECLARE_NON_COPYABLE (UserPresetStore)
};
} // namespace rsq::presets
