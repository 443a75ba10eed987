#include "presets/ExpansionBankStore.h"

#include "platform/XmlChars.h"
#include "presets/ParallelReads.h"
#include "presets/PresetNames.h"
#include "presets/PresetsRoot.h"
#include "presets/SharedFileReads.h"

#include <algorithm>

namespace rsq::presets
{
namespace
{
constexpr auto bankFileExtension = ".qel";

BankOperationResult failure (const juce::String& message) { return { false, message, {}, {} }; }

// An id that names a file in the folder as it is. Anything that could reach another folder (a
// separator, "..", a leading "." or "~", an absolute path) or that a file name should not hold (a
// control character) is not.
bool isPlainFileName (const juce::String& id)
{
    if (id.isEmpty() || id.startsWithChar ('.') || id.startsWithChar ('~') || id.containsAnyOf ("/\\")
        || id.contains ("..") || juce::File::isAbsolutePath (id))
        return false;
    for (const auto c : id)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

// The same file on disk when both exist (so letter case counts exactly as the file system counts
// it), else the same path.
bool isSameFile (const juce::File& a, const juce::File& b)
{
    const auto identityA = platform::fileIdentity (a);
    const auto identityB = platform::fileIdentity (b);
    if (identityA.has_value() && identityB.has_value())
        return identityA->device == identityB->device && identityA->inode == identityB->inode;
    return a.getFullPathName() == b.getFullPathName();
}

// Writes bank over target, whose file as it was is kept in "Deleted" as kept (no file when there was
// none). When the write fails, or memory runs out before the new file took target's place, the bank
// the copy was kept for is still in place and the copy goes.
bool writeKeepingCopy (const BankRecord& bank, const juce::File& target, const juce::File& kept, juce::String& error)
{
    const auto before = platform::fileIdentity (target);
    bool written = false;
    try
    {
        written = bank.writeToFile (target, error);
    }
    catch (...)
    {
        if (platform::fileIdentity (target) == before)
            kept.deleteFile();
        throw;
    }
    if (! written)
        kept.deleteFile();
    return written;
}
} // namespace

BankOperationResult BankOperationResult::indexOutOfRange() { return failure ("Expansion bank index out of range"); }

ExpansionBankStore::ExpansionBankStore (juce::File folderToUse) : folder (std::move (folderToUse)) { rescan(); }

void ExpansionBankStore::rescan() { rescan (std::nullopt); }

void ExpansionBankStore::rescan (std::optional<BankRecord> written)
{
    juce::Array<juce::File> files;
    if (folder != juce::File())
    {
        folder.createDirectory();
        files = folder.findChildFiles (juce::File::findFiles, false, "*.qel");
        files.addArray (folder.findChildFiles (juce::File::findFiles, false, "*.rsqbank"));
    }
    if (! written.has_value() && isSameAsLastScan (files, scanned, lastScanIdentifiedAll))
        return;
    // Until the new list is whole, the folder counts as not yet read: memory running out anywhere
    // below leaves a list the next rescan builds again instead of keeping.
    lastScanIdentifiedAll = false;

    // A bank of hundreds of full presets is costly to copy and more to parse: the banks of
    // unchanged files move over.
    auto previous = takeEntriesOfScannedFiles (banks, scanned);

    // The identity is taken after the write: a file changed since differs from it and is read.
    if (written.has_value())
    {
        const auto path = written->file.getFullPathName();
        if (const auto identity = platform::fileIdentity (written->file); identity.has_value())
        {
            scanned[path] = { *identity, true };
            auto asWritten = bankAsWritten (std::move (*written));
            shareWrittenBank (asWritten, *identity);
            previous.insert_or_assign (path, std::move (asWritten));
        }
    }

    PathMap<ScannedFile> stillThere;
    bool identifiedAll = true;
    std::vector<std::pair<juce::File, std::optional<platform::FileIdentity>>> unread;
    for (const auto& file : files)
    {
        const auto path = file.getFullPathName();
        const auto identity = platform::fileIdentity (file);
        const auto cached = scanned.find (path);
        const auto kept = previous.find (path);
        bool readable = false;
        if (identity.has_value() && cached != scanned.end() && cached->second.identity == *identity
            && (! cached->second.readable || kept != previous.end()))
        {
            readable = cached->second.readable;
            if (readable)
                banks.push_back (std::move (kept->second));
        }
        else if (auto shared = findSharedBankRead (file, identity))
        {
            readable = shared->has_value();
            if (readable)
                banks.push_back (std::move (**shared));
        }
        else
        {
            unread.emplace_back (file, identity);
        }

        if (identity.has_value())
            stillThere[path] = { *identity, readable };
        else
            identifiedAll = false;
    }

    // Each bank is one long parse, so every bank gets a thread of its own.
    std::vector<std::optional<BankRecord>> read (unread.size());
    readInParallel (unread.size(), 1, [&] (std::size_t i)
                    {
                        read[i] = sharedBankRead (unread[i].first, unread[i].second,
                                                  [] (const juce::File& bankFile) -> std::optional<BankRecord>
                                                  {
                                                      BankRecord bank;
                                                      juce::String error;
                                                      if (! readBankFile (bankFile, bank, error))
                                                          return std::nullopt;
                                                      bank.file = bankFile;
                                                      return bank;
                                                  });
                    });
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        if (! read[i].has_value())
            continue;
        if (const auto entry = stillThere.find (unread[i].first.getFullPathName()); entry != stillThere.end())
            entry->second.readable = true;
        banks.push_back (std::move (*read[i]));
    }
    scanned = std::move (stillThere);
    forgetSharedReadsOfFilesGone (folder, [this] (const juce::String& path) { return scanned.count (path) != 0; });

    std::sort (banks.begin(), banks.end(), [] (const BankRecord& a, const BankRecord& b) {
        return a.file.getFileName().compareIgnoreCase (b.file.getFileName()) < 0;
    });
    lastScanIdentifiedAll = identifiedAll;
}

juce::File ExpansionBankStore::bankFile (int index) const
{
    if (! inRange (index))
        return {};
    const auto& bank = banks[(size_t) index];
    return bank.file.getFullPathName().isNotEmpty() ? bank.file : defaultBankFile (bank);
}

bool ExpansionBankStore::bankFileExists (int index) const
{
    const auto file = bankFile (index);
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

juce::File ExpansionBankStore::defaultBankFile (const BankRecord& bank) const
{
    if (folder == juce::File())
        return {};
    const auto& id = bank.id;
    const auto stem = id.isEmpty() ? bankSlug (bank.name) : (isPlainFileName (id) ? id : bankSlug (id));
    return folder.getChildFile (stem).withFileExtension (bankFileExtension);
}

juce::File ExpansionBankStore::deletedFileFor (const juce::File& file) const
{
    return presets::deletedFileFor (folder, file, bankFileExtension);
}

bool ExpansionBankStore::keepCopyInDeleted (const juce::File& file, juce::File& kept) const
{
    kept = juce::File();
    if (! file.existsAsFile())
        return true;
    const auto target = deletedFileFor (file);
    if (target == juce::File() || ! target.getParentDirectory().createDirectory() || ! file.copyFileTo (target))
        return false;
    kept = target;
    return true;
}

bool ExpansionBankStore::isInsideFolder (const juce::File& file) const
{
    return folder != juce::File() && file.getParentDirectory() == folder;
}

BankOperationResult ExpansionBankStore::importBankFile (const juce::File& file)
{
    BankRecord bank;
    juce::String error;
    if (! readBankFile (file, bank, error))
        return failure (error);

    const auto target = defaultBankFile (bank);
    if (folder != juce::File() && ! isInsideFolder (target))
        return failure ("Could not write expansion bank: " + target.getFullPathName());

    // Unrelated banks can share an id (every bank without one is "untitled-bank"): the bank being
    // replaced is kept in "Deleted" before the new one takes its file.
    juce::File kept;
    if (! isSameFile (target, file) && ! keepCopyInDeleted (target, kept))
        return failure ("Could not delete expansion bank: " + target.getFullPathName());

    if (! writeKeepingCopy (bank, target, kept, error))
        return failure (error);

    const auto name = bank.name;
    const auto message = "Imported bank: " + name + " (" + juce::String ((int) bank.presets.size()) + " presets)";
    bank.file = target;
    rescan (std::move (bank));
    return { true, message, name, target.getFullPathName() };
}

BankOperationResult ExpansionBankStore::renameBank (int index, const juce::String& newName)
{
    if (! inRange (index))
        return BankOperationResult::indexOutOfRange();

    auto copy = banks[(size_t) index];
    const auto oldFile = bankFile (index);
    // The name as the file will hold it, so the message and the list agree with the file.
    if (const auto written = platform::withOnlyXmlChars (newName); written.isNotEmpty())
        copy.name = written;
    copy.id = bankSlug (copy.name);

    const auto newFile = defaultBankFile (copy);
    if (folder != juce::File() && ! isInsideFolder (newFile))
        return failure ("Could not write expansion bank: " + newFile.getFullPathName());
    if (newFile.existsAsFile() && ! isSameFile (oldFile, newFile))
        return failure ("Expansion bank already exists: " + copy.name);

    juce::String error;
    if (! copy.writeToFile (newFile, error))
        return failure (error);

    if (oldFile.getFullPathName().isNotEmpty() && ! isSameFile (oldFile, newFile) && oldFile.existsAsFile())
        oldFile.deleteFile();

    const auto name = copy.name;
    copy.file = newFile;
    rescan (std::move (copy));
    return { true, "Renamed bank: " + name, name, newFile.getFullPathName() };
}

BankOperationResult ExpansionBankStore::removeBank (int index)
{
    if (! inRange (index))
        return BankOperationResult::indexOutOfRange();

    const auto file = bankFile (index);
    const auto name = banks[(size_t) index].name;
    const auto target = deletedFileFor (file);
    if (target != juce::File())
        target.getParentDirectory().createDirectory();

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile() || target == juce::File() || ! file.moveFileTo (target))
        return failure ("Could not delete expansion bank: " + file.getFullPathName());

    rescan();
    return { true, "Expansion bank moved to Deleted: " + target.getFileName(), name, target.getFullPathName() };
}

BankOperationResult ExpansionBankStore::writeBankChange (BankRecord copy, const juce::String& message)
{
    const auto target = copy.file.getFullPathName().isNotEmpty() ? copy.file : defaultBankFile (copy);
    if (folder != juce::File() && ! isInsideFolder (target))
        return failure ("Could not write expansion bank: " + target.getFullPathName());

    // The bank as it was stays in "Deleted": a preset renamed or deleted by mistake can be recovered.
    juce::File kept;
    if (! keepCopyInDeleted (target, kept))
        return failure ("Could not write expansion bank: " + target.getFullPathName());

    juce::String error;
    if (! writeKeepingCopy (copy, target, kept, error))
        return failure (error);

    const auto name = copy.name;
    copy.file = target;
    rescan (std::move (copy));
    return { true, message, name, target.getFullPathName() };
}

BankOperationResult ExpansionBankStore::renamePreset (int bankIndex, int presetIndex, const juce::String& newName)
{
    if (! inRange (bankIndex))
        return BankOperationResult::indexOutOfRange();

    // Checked as the file will hold it: a name that differs from another only by characters the
    // file leaves out is that other name.
    const auto name = platform::withOnlyXmlChars (newName).trim();
    if (name.isEmpty())
        return failure ("Expansion preset name is required");

    auto copy = banks[(size_t) bankIndex];
    if (presetIndex < 0 || presetIndex >= (int) copy.presets.size())
        return failure ("Expansion preset index out of range");

    for (int i = 0; i < (int) copy.presets.size(); ++i)
        if (i != presetIndex && copy.presets[(size_t) i].name.equalsIgnoreCase (name))
            return failure ("Expansion preset already exists: " + name);

    auto& preset = copy.presets[(size_t) presetIndex];
    preset.name = name;
    preset.modified_at = currentTimestamp();
    return writeBankChange (std::move (copy), "Renamed expansion preset: " + name);
}

BankOperationResult ExpansionBankStore::removePreset (int bankIndex, int presetIndex)
{
    if (! inRange (bankIndex))
        return BankOperationResult::indexOutOfRange();

    auto copy = banks[(size_t) bankIndex];
    if (presetIndex < 0 || presetIndex >= (int) copy.presets.size())
        return failure ("Expansion preset index out of range");

    const auto name = copy.presets[(size_t) presetIndex].name;
    copy.presets.erase (copy.presets.begin() + presetIndex);
    return writeBankChange (std::move (copy), "Deleted expansion preset: " + name);
}
} // namespace rsq::presets
