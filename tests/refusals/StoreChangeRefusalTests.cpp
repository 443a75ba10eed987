// Memory running out in the middle of a store change, at every allocation the change makes in turn:
// whatever the change did or did not do, the store lists what its files hold once it refreshes, and
// so does a store made afterwards in the same process.

#include "ForkedSweep.h"
#include "RefusalLibrary.h"
#include "SystemRefusals.h"

#include "presets/ExpansionBankStore.h"
#include "presets/PresetNames.h"
#include "presets/PresetXml.h"
#include "presets/UserPresetStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <type_traits>

using namespace rsq::presets;
using namespace rsq::test::refusals;
using rsq::test::TempFolder;

namespace
{
// What the files hold, each read on its own: not through a store, nor through what the process
// shares of earlier reads.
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
            return "lists " + listed.file.getFileName() + " \"" + listed.record.name + "\" where the folder holds "
                   + onDisk[i].file.getFileName() + " \"" + onDisk[i].record.name + "\"";
    }
    return {};
}

bool sameBank (const BankRecord& a, const BankRecord& b)
{
    return a.file == b.file && a.id == b.id && a.name == b.name && a.author == b.author && a.version == b.version
           && a.description == b.description && a.product == b.product && a.minimum_synth_version == b.minimum_synth_version
           && a.categories == b.categories && a.presets == b.presets;
}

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

// In a forked child: the store of a fresh copy of the library, the change with the k-th allocation
// on this thread refused, then a refresh of that store and a new store, both against the files. No
// change here removes a file, so each file of the library must still be there, as it was or as
// changed. Each copy is in a folder of its own, since a store keeps what it replaces in "Deleted"
// beside its folder, and children run at once.
template <typename Store, typename Change>
int changeWithAllocationRefused (const juce::File& library, const juce::File& home, long k, const Change& change)
{
    if (! library.copyDirectoryTo (home))
        return childChecksFail;
    const auto files = home.findChildFiles (juce::File::findFiles, false);
    Store store (home);
    refuseAllocationOnThisThread ((int) k);
    try
    {
        change (store);
    }
    catch (...)
    {
        // Memory running out may reach the caller: what matters is what the store lists afterwards.
    }
    allowAllocationsOnThisThread();
    if (! allocationRefusedOnThisThread())
        return childNotReached;

    if constexpr (std::is_same_v<Store, UserPresetStore>)
        store.refresh();
    else
        store.rescan();
    auto difference = differenceFromFiles (store);
    for (const auto& file : files)
        if (! file.existsAsFile())
            difference = "lost " + file.getFileName() + "; " + difference;
    if (difference.isEmpty())
    {
        const Store later (home);
        if (const auto laterDifference = differenceFromFiles (later); laterDifference.isNotEmpty())
            difference = "a store made afterwards " + laterDifference;
    }
    else
    {
        difference = "the refreshed store " + difference;
    }
    if (difference.isNotEmpty())
        std::fprintf (stderr, "allocation %ld refused: %s\n", k, difference.toRawUTF8());
    return difference.isEmpty() ? childChecksHold : childChecksFail;
}

bool writeUserLibrary (const juce::File& folder)
{
    juce::String error;
    return folder.createDirectory() && savePresetFile (presetNamed ("Alpha", 1), presetFileForName (folder, "Alpha"), error)
           && savePresetFile (presetNamed ("Beta", 2), presetFileForName (folder, "Beta"), error);
}

bool writeBankLibrary (const juce::File& folder)
{
    juce::String error;
    if (! folder.createDirectory())
        return false;
    for (const auto* name : { "Bank One", "Bank Two" })
    {
        BankRecord bank;
        bank.name = name;
        bank.id = bankSlug (bank.name);
        bank.presets = { presetNamed (bank.name + " Pad", 1), presetNamed (bank.name + " Lead", 2) };
        if (! bank.writeToFile (folder.getChildFile (bank.id + ".qel"), error))
            return false;
    }
    return true;
}
} // namespace

TEST (StoreChangesOutOfMemory, WhereverAChangeRunsOutOfMemoryTheStoreListsItsFilesAfterwards)
{
    TempFolder library, copies;
    const auto users = library / "user";
    const auto banks = library / "banks";
    ASSERT_TRUE (writeUserLibrary (users));
    ASSERT_TRUE (writeBankLibrary (banks));
    const auto third = presetNamed ("Gamma", 3);
    const auto betaAgain = presetNamed ("Beta", 4);

    // clang-format off
    const struct { const char* change; std::function<int (long)> child; } changes[] = {
        { "save a third user preset", [&] (long k) {
              return changeWithAllocationRefused<UserPresetStore> (users, copies / (juce::String (k) + "/user"), k,
                                                                   [&] (UserPresetStore& store)
                                                                   { juce::String error; store.savePreset (third, false, error); }); } },
        { "save over a user preset",  [&] (long k) {
              return changeWithAllocationRefused<UserPresetStore> (users, copies / (juce::String (k) + "/over"), k,
                                                                   [&] (UserPresetStore& store)
                                                                   { juce::String error; store.savePreset (betaAgain, true, error); }); } },
        { "rename a bank preset",     [&] (long k) {
              return changeWithAllocationRefused<ExpansionBankStore> (banks, copies / (juce::String (k) + "/banks"), k,
                                                                      [] (ExpansionBankStore& store)
                                                                      { store.renamePreset (0, 1, "Renamed"); }); } },
    };
    // clang-format on
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.change);
        const auto endings = sweepForked (change.child, [] (long k) { return k + everyRefusal; });
        std::cout << "[ note ] " << change.change << ": " << endings.refused << " allocations refused in turn, "
                  << endings.failing.size() << " left other lists than the files, " << endings.crashed.size()
                  << " ended the process\n";
        EXPECT_GT (endings.refused * everyRefusal, 1000);
        for (const auto k : endings.failing)
            ADD_FAILURE() << "allocation " << k << " refused: the lists differ from the files";
        for (const auto& [k, signal] : endings.crashed)
            ADD_FAILURE() << "allocation " << k << " refused: ended by signal " << signal;
    }
}
