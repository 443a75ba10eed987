#pragma once

#include "platform/FileIdentity.h"
#include "presets/BankRecord.h"
#include "presets/ScanCache.h"

#include <optional>
#include <vector>

namespace rsq::presets
{
struct BankOperationResult
{
    bool ok = false;
    juce::String message;
    juce::String bankName; // on success: the bank written, moved or imported
    juce::String bankFile; // on success: the file written, or where the bank file was moved

    static BankOperationResult indexOutOfRange();
};

// The expansion banks of one folder. Every change works on a copy of a bank, writes it, and only
// then touches other files and rescans, so the list mirrors the disk. Bank files never leave the
// folder: ids that are not plain file names are slugged, and a file that a change would replace
// is first kept in the "Deleted" folder beside it. With an empty folder nothing is touched.
class ExpansionBankStore
{
public:
    explicit ExpansionBankStore (juce::File folderToUse);

    void rescan();

    juce::File bankFile (int index) const;
    bool bankFileExists (int index) const;
    juce::File defaultBankFile (const BankRecord& bank) const;
    juce::File deletedFileFor (const juce::File& file) const;

    BankOperationResult importBankFile (const juce::File& file);
    BankOperationResult renameBank (int index, const juce::String& newName);
    BankOperationResult removeBank (int index);
    BankOperationResult renamePreset (int bankIndex, int presetIndex, const juce::String& newName);
    BankOperationResult removePreset (int bankIndex, int presetIndex);

    const juce::File folder;
    // Every readable bank file, its file set, sorted by file name ignoring case.
    std::vector<BankRecord> banks;

private:
    bool inRange (int index) const { return index >= 0 && index < (int) banks.size(); }
    bool isInsideFolder (const juce::File& file) const;
    // Copies a file about to be replaced into "Deleted" (kept: the copy, none when there was no
    // file); false when it could not be copied.
    bool keepCopyInDeleted (const juce::File& file, juce::File& kept) const;
    BankOperationResult writeBankChange (BankRecord copy, const juce::String& message);
    // A rescan that takes a bank just written to its file (written.file) as that file's contents,
    // so a large bank is not parsed again, as long as the file keeps the identity it had right
    // after the write.
    void rescan (std::optional<BankRecord> written);

    // The identity each file had at the last scan and whether it was a readable bank (then its
    // record is in banks), reused while unchanged.
    struct ScannedFile
    {
        platform::FileIdentity identity;
        bool readable = false;
    };
    PathMap<ScannedFile> scanned;
    // Whether every file of the last scan had an identity and so is in scanned.
    bool lastScanIdentifiedAll = false;

    JUCE_DECLARE_NON_COPYABLE (ExpansionBankStore)
};
} // namespace rsq::presets
