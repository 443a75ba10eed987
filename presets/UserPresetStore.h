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

    // A stored preset that a save under some name replaces: its file and, when it can be read, the
    // name stored in it.
    struct ReplacedPreset
    {
        juce::File file;
        bool readable = false;
        juce::String name;
    };
    // The presets a save under name replaces: the one in the file the name maps to, and the one in
    // the file earlier versions gave the name (by asciiPresetStem) when that holds a preset whose
    // name now maps to the same file as this name (a "Café" kept in Caf.rsqpreset). An unreadable
    // file of the earlier name, or one holding another preset, is left out. None when nothing is
    // replaced; save, rename and the editor's confirmation all ask here.
    std::vector<ReplacedPreset> presetsReplacedBy (const juce::String& name) const;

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
