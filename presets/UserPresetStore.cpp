#include "presets/UserPresetStore.h"

#include "presets/PresetNames.h"
#include "presets/PresetXml.h"
#include "presets/SharedFileReads.h"

#include <algorithm>

namespace rsq::presets
{
namespace
{
constexpr auto userCategory = "User";

void markAsUserPreset (PresetRecord& record)
{
    record.bank = 1;
    record.category = userCategory;
}

bool indexInRange (const std::vector<UserPresetEntry>& entries, int index, juce::String& error)
{
    if (index >= 0 && index < (int) entries.size())
        return true;
    error = "User preset index out of range";
    return false;
}
} // namespace

UserPresetStore::UserPresetStore (juce::File folderToUse) : folder (std::move (folderToUse)) { refresh(); }

void UserPresetStore::refresh()
{
    juce::Array<juce::File> files;
    if (folder != juce::File())
    {
        folder.createDirectory();
        if (folder.isDirectory())
            files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetFileExtension);
    }
    if (isSameAsLastScan (files, scanned, lastScanIdentifiedAll))
        return;

    // A list of a thousand full presets is costly to copy: the entries of unchanged files move over.
    auto previous = takeEntriesOfScannedFiles (entries, scanned);

    PathMap<ScannedFile> stillThere;
    lastScanIdentifiedAll = true;
    for (const auto& file : files)
    {
        const auto path = file.getFullPathName();
        const auto identity = platform::fileIdentity (file);
        const auto cached = scanned.find (path);
        const auto kept = previous.find (path);
        const bool unchanged = identity.has_value() && cached != scanned.end() && cached->second.identity == *identity
                               && kept != previous.end();
        entries.push_back (unchanged ? std::move (kept->second) : scanFile (file, identity));
        if (identity.has_value())
            stillThere[path] = { *identity };
        else
            lastScanIdentifiedAll = false;
    }
    scanned = std::move (stillThere);
    forgetSharedReadsOfFilesGone (folder, [this] (const juce::String& path) { return scanned.count (path) != 0; });

    std::sort (entries.begin(), entries.end(), [] (const UserPresetEntry& a, const UserPresetEntry& b) {
        return a.record.name.compare (b.record.name) < 0;
    });
}

UserPresetEntry UserPresetStore::scanFile (const juce::File& file, const std::optional<platform::FileIdentity>& identity)
{
    return sharedUserPresetRead (file, identity, &readEntry);
}

UserPresetEntry UserPresetStore::readEntry (const juce::File& file)
{
    UserPresetEntry entry;
    entry.file = file;
    PresetRecord read;
    if (loadPresetFile (file, read, entry.error))
    {
        markAsUserPreset (read);
        entry.record = std::move (read);
    }
    else
    {
        entry.invalid = true;
    }
    return entry;
}

const UserPresetEntry* UserPresetStore::entryAt (int index) const
{
    if (index < 0 || index >= (int) entries.size() || entries[(size_t) index].invalid)
        return nullptr;
    return &entries[(size_t) index];
}

juce::File UserPresetStore::fileForName (const juce::String& name) const { return presetFileForName (folder, name); }

juce::File UserPresetStore::deletedFileFor (const juce::File& file) const
{
    return presets::deletedFileFor (folder, file, presetFileExtension);
}

juce::File UserPresetStore::moveToDeleted (const juce::File& file, juce::String& error) const
{
    const auto target = deletedFileFor (file);
    if (target != juce::File())
        target.getParentDirectory().createDirectory();
    if (target == juce::File() || ! file.moveFileTo (target))
    {
        error = "Could not move preset to Deleted folder: " + file.getFullPathName();
        return {};
    }
    return target;
}

bool UserPresetStore::savePreset (PresetRecord record, bool overwrite, juce::String& error)
{
    markAsUserPreset (record);
    if (record.name.trim().isEmpty())
    {
        error = "Preset name is required before saving";
        return false;
    }

    if (record.created_at.isEmpty())
        record.created_at = currentTimestamp();
    record.modified_at = currentTimestamp();

    const auto target = fileForName (record.name);
    juce::File displaced;
    if (target.existsAsFile())
    {
        // Names that sanitise alike share a file: the refusal names the preset living there. With
        // overwrite the replaced file, this preset's earlier version included, is kept in "Deleted".
        if (! overwrite)
        {
            PresetRecord holder;
            juce::String readError;
            const bool readable = loadPresetFile (target, holder, readError);
            error = "Preset already exists: " + (readable ? holder.name : record.name);
            return false;
        }
        displaced = moveToDeleted (target, error);
        if (displaced == juce::File())
            return false;
    }

    if (! savePresetFile (record, target, error))
    {
        // Nothing was written: the replaced preset goes back where it was.
        if (displaced != juce::File())
            displaced.moveFileTo (target);
        refresh();
        return false;
    }

    refresh();
    return true;
}

bool UserPresetStore::renamePreset (int index, const juce::String& newName, juce::String& error)
{
    if (! indexInRange (entries, index, error))
        return false;

    const auto trimmed = newName.trim();
    if (trimmed.isEmpty())
    {
        error = "Preset name is required before renaming";
        return false;
    }

    const auto& entry = entries[(size_t) index];
    // An unreadable entry holds only the default record: renaming it would write that record and
    // delete the file the user might still repair.
    if (entry.invalid)
    {
        error = entry.error;
        return false;
    }

    auto record = entry.record;
    record.name = trimmed;
    markAsUserPreset (record);
    record.modified_at = currentTimestamp();

    const auto oldFile = entry.file;
    const auto newFile = fileForName (trimmed);
    const bool sameFile = oldFile.getFullPathName() == newFile.getFullPathName();

    if (newFile.existsAsFile() && ! sameFile)
    {
        error = "Preset already exists: " + trimmed;
        return false;
    }

    if (! savePresetFile (record, newFile, error))
        return false;

    if (! sameFile && oldFile.existsAsFile() && ! oldFile.deleteFile())
    {
        error = "Renamed preset was saved, but old preset file could not be removed: " + oldFile.getFullPathName();
        refresh();
        return false;
    }

    refresh();
    return true;
}

bool UserPresetStore::removePreset (int index, juce::String& error)
{
    if (! indexInRange (entries, index, error))
        return false;

    const auto file = entries[(size_t) index].file;
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        error = "Preset file does not exist: " + file.getFullPathName();
        return false;
    }

    if (moveToDeleted (file, error) == juce::File())
        return false;

    refresh();
    return true;
}
} // namespace rsq::presets
