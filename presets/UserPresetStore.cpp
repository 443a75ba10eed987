#include "presets/UserPresetStore.h"

#include "presets/PresetNames.h"
#include "presets/ParallelReads.h"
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
    // Until the new list is whole, the folder counts as not yet read: memory running out anywhere
    // below leaves a list the next refresh builds again instead of keeping.
    lastScanIdentifiedAll = false;

    // A list of a thousand full presets is costly to copy: the entries of unchanged files move over.
    auto previous = takeEntriesOfScannedFiles (entries, scanned);

    PathMap<ScannedFile> stillThere;
    bool identifiedAll = true;
    std::vector<std::pair<juce::File, std::optional<platform::FileIdentity>>> unread;
    for (const auto& file : files)
    {
        const auto path = file.getFullPathName();
        const auto identity = platform::fileIdentity (file);
        const auto cached = scanned.find (path);
        const auto kept = previous.find (path);
        const bool unchanged = identity.has_value() && cached != scanned.end() && cached->second.identity == *identity
                               && kept != previous.end();
        if (unchanged)
            entries.push_back (std::move (kept->second));
        else if (auto shared = findSharedUserPresetRead (file, identity))
            entries.push_back (std::move (*shared));
        else
            unread.emplace_back (file, identity);
        if (identity.has_value())
            stillThere[path] = { *identity };
        else
            identifiedAll = false;
    }
    scanned = std::move (stillThere);

    const auto firstRead = entries.size();
    entries.resize (firstRead + unread.size());
    constexpr std::size_t presetsPerThread = 8;
    try
    {
        readInParallel (unread.size(), presetsPerThread, [&] (std::size_t i)
                        { entries[firstRead + i] = scanFile (unread[i].first, unread[i].second); });
    }
    catch (...)
    {
        // No read gave these entries: the list keeps none of them.
        entries.resize (firstRead);
        throw;
    }
    forgetSharedReadsOfFilesGone (folder, [this] (const juce::String& path) { return scanned.count (path) != 0; });

    std::sort (entries.begin(), entries.end(), [] (const UserPresetEntry& a, const UserPresetEntry& b) {
        return a.record.name.compare (b.record.name) < 0;
    });
    lastScanIdentifiedAll = identifiedAll;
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

std::vector<UserPresetStore::ReplacedPreset> UserPresetStore::presetsReplacedBy (const juce::String& name) const
{
    std::vector<ReplacedPreset> replaced;
    const auto target = fileForName (name);
    if (target.existsAsFile())
    {
        PresetRecord held;
        juce::String readError;
        const bool readable = loadPresetFile (target, held, readError);
        replaced.push_back ({ target, readable, readable ? held.name : juce::String() });
    }

    // Earlier versions dropped every character beyond ASCII from file names: a preset they saved is
    // still this name's preset when its own name maps to this name's file now. "Caf" in Caf.rsqpreset
    // is another preset, whatever "Café" maps to.
    const auto earlier = asciiPresetFileForName (folder, name);
    if (earlier.getFullPathName() != target.getFullPathName() && earlier.existsAsFile())
    {
        PresetRecord held;
        juce::String readError;
        if (loadPresetFile (earlier, held, readError) && sanitisePresetName (held.name) == sanitisePresetName (name))
            replaced.push_back ({ earlier, true, held.name });
    }
    return replaced;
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

    // Names that sanitise alike share a file: the refusal names the preset living there. With
    // overwrite every replaced file, this preset's earlier version included, is kept in "Deleted",
    // so that no two presets of one name are left.
    const auto replaced = presetsReplacedBy (record.name);
    if (! replaced.empty() && ! overwrite)
    {
        const auto& first = replaced.front();
        error = "Preset already exists: " + (first.readable ? first.name : record.name);
        return false;
    }

    const auto target = fileForName (record.name);
    std::vector<std::pair<juce::File, juce::File>> displaced; // from, to
    // Room for every one first: a preset moved away is always listed to go back.
    displaced.reserve (replaced.size());
    const auto putBack = [&displaced] {
        for (auto it = displaced.rbegin(); it != displaced.rend(); ++it)
            it->second.moveFileTo (it->first);
    };
    bool saved = false;
    try
    {
        for (const auto& preset : replaced)
        {
            const auto kept = moveToDeleted (preset.file, error);
            if (kept == juce::File())
            {
                putBack();
                return false;
            }
            displaced.emplace_back (preset.file, kept);
        }
        saved = savePresetFile (record, target, error);
    }
    catch (...)
    {
        // Memory ran out. Before the new file was in place the replaced presets go back; after it,
        // the save is done and they stay in "Deleted", as after any save.
        if (! target.existsAsFile())
            putBack();
        throw;
    }
    if (! saved)
    {
        // Nothing was written: the replaced presets go back where they were.
        putBack();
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

    // The renamed preset may be what the new name replaces (itself, under its own or its earlier
    // file name); any other preset there is in the way.
    const auto replaced = presetsReplacedBy (trimmed);
    const bool replacesAnother = std::any_of (replaced.begin(), replaced.end(), [&oldFile] (const ReplacedPreset& preset) {
        return preset.file.getFullPathName() != oldFile.getFullPathName();
    });
    if (replacesAnother)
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
