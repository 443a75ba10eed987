#include "StoreFiles.h"

#include "presets/PresetXml.h"

#include <algorithm>

using namespace rsq::presets;

namespace rsq::test::refusals
{
juce::String differenceFromFiles (const UserPresetStore& store)
{
    std::vector<UserPresetEntry> onDisk;
    for (const auto& file : store.folder.findChildFiles (juce::File::findFiles, false, "*.rsqpreset"))
    {
        UserPresetEntry entry;
        entry.file = file;
        entry.invalid = ! loadPresetFile (file, entry.record, entry.error);
        entry.record.bank = 1;
        entry.record.category = "User";
        onDisk.push_back (std::move (entry));
    }
    std::sort (onDisk.begin(), onDisk.end(), [] (const auto& a, const auto& b) { return a.record.name.compare (b.record.name) < 0; });

    if (store.entries.size() != onDisk.size())
        return "lists " + juce::String ((int) store.entries.size()) + " presets, the folder holds " + juce::String ((int) onDisk.size());
    for (std::size_t i = 0; i < onDisk.size(); ++i)
    {
        const auto& listed = store.entries[i];
        if (listed.file != onDisk[i].file || listed.invalid != onDisk[i].invalid || listed.record != onDisk[i].record)
            return "lists " + listed.file.getFileName() + " \"" + listed.record.name + "\"" + (listed.invalid ? " (unreadable)" : "")
                   + " where the folder holds " + onDisk[i].file.getFileName() + " \"" + onDisk[i].record.name + "\""
                   + (onDisk[i].invalid ? " (unreadable)" : "");
    }
    return {};
}

namespace
{
bool sameBank (const BankRecord& a, const BankRecord& b)
{
    return a.file == b.file && a.id == b.id && a.name == b.name && a.author == b.author && a.version == b.version
           && a.description == b.description && a.product == b.product && a.minimum_synth_version == b.minimum_synth_version
           && a.categories == b.categories && a.presets == b.presets;
}
} // namespace

juce::String differenceFromFiles (const ExpansionBankStore& store)
{
    std::vector<BankRecord> onDisk;
    auto files = store.folder.findChildFiles (juce::File::findFiles, false, "*.qel");
    files.addArray (store.folder.findChildFiles (juce::File::findFiles, false, "*.rsqbank"));
    for (const auto& file : files)
    {
        BankRecord bank;
        juce::String error;
        if (readBankFile (file, bank, error))
        {
            bank.file = file;
            onDisk.push_back (std::move (bank));
        }
    }
    std::sort (onDisk.begin(), onDisk.end(), [] (const BankRecord& a, const BankRecord& b)
               { return a.file.getFileName().compareIgnoreCase (b.file.getFileName()) < 0; });

    if (store.banks.size() != onDisk.size())
        return "lists " + juce::String ((int) store.banks.size()) + " banks, the folder holds " + juce::String ((int) onDisk.size());
    for (std::size_t i = 0; i < onDisk.size(); ++i)
        if (! sameBank (store.banks[i], onDisk[i]))
            return "lists " + store.banks[i].file.getFileName() + " \"" + store.banks[i].name + "\" otherwise than its file holds it";
    return {};
}
} // namespace rsq::test::refusals
