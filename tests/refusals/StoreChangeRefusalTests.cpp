// Memory running out in the middle of a store change, at each allocation the change makes in turn:
// whatever the change did or did not do, the store lists what its files hold once it refreshes, and
// so does a store made afterwards in the same process; no file is lost and none is left over.

#include "ForkedSweep.h"
#include "RefusalLibrary.h"
#include "StoreFiles.h"
#include "SystemRefusals.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace rsq::presets;
using namespace rsq::test::refusals;
using rsq::test::TempFolder;

namespace
{
// What a change may leave below the root of its store's copy, against what was there before (each
// file's identity on disk): the file it writes, new or changed, and, only when that replaced a file,
// one copy of the file as it was in "Deleted". Anything else (a file lost or changed, a copy left
// in "Deleted" while the file it was kept for is unchanged, a temporary file) is named.
juce::String unexpectedFiles (const juce::File& root, const juce::StringPairArray& before, const juce::File& original,
                              const juce::String& written)
{
    const auto after = rsq::test::folderIdentities (root);
    juce::StringArray wrong;
    for (const auto& path : before.getAllKeys())
        if (path != written && before[path] != after[path] && ! root.getChildFile (path).isDirectory())
            wrong.add ((after.containsKey (path) ? "changed " : "lost ") + path);

    // A file moved away and back keeps its content but not its identity.
    const auto writtenFile = root.getChildFile (written);
    const bool replaced = before.containsKey (written) && writtenFile.existsAsFile() && ! writtenFile.hasIdenticalContentTo (original);
    int keptCopies = 0;
    for (const auto& path : after.getAllKeys())
    {
        if (before.containsKey (path) || path == written || root.getChildFile (path).isDirectory())
            continue;
        if (replaced && path.startsWith ("Deleted/") && ++keptCopies == 1 && root.getChildFile (path).hasIdenticalContentTo (original))
            continue;
        wrong.add ("left " + path);
    }
    if (replaced && keptCopies == 0)
        wrong.add ("replaced " + written + " without keeping it in Deleted");
    return wrong.joinIntoString ("; ");
}

// What a change did: the allocations it made on this thread and, when one was refused, how the
// store's lists differ from the files afterwards.
struct ChangeOutcome
{
    long allocations = 0;
    juce::String difference;
};

struct StoreChange
{
    const char* name;
    juce::File library;
    juce::String written; // the file the change writes, relative to the copy's root
    // Makes the store of the folder and runs the change with its refused-th allocation refused
    // (none when 0).
    std::function<ChangeOutcome (const juce::File& folder, long refused)> run;
};

template <typename Store>
std::function<ChangeOutcome (const juce::File&, long)> runOn (std::function<void (Store&)> change)
{
    return [change] (const juce::File& folder, long refused)
    {
        Store store (folder);
        ChangeOutcome outcome;
        const auto start = allocationsOnThisThread();
        if (refused > 0)
            refuseAllocationOnThisThread ((int) refused);
        try
        {
            change (store);
        }
        catch (...)
        {
            // Memory running out may reach the caller: what matters is what the store lists afterwards.
        }
        allowAllocationsOnThisThread();
        outcome.allocations = allocationsOnThisThread() - start;
        if (refused > 0)
            outcome.difference = differenceAfterRefreshAndAnew (store);
        return outcome;
    };
}

// In a forked child: a fresh copy of the library (its own folder, since a store keeps what it
// replaces in "Deleted" beside its folder and children run at once), the change with the k-th
// allocation on this thread refused, then the lists and the files.
int changeWithAllocationRefused (const StoreChange& change, const juce::File& root, long k)
{
    const auto folder = root.getChildFile ("store");
    if (! change.library.copyDirectoryTo (folder))
        return childChecksFail;
    const auto before = rsq::test::folderIdentities (root);
    auto difference = change.run (folder, k).difference;
    if (! allocationRefusedOnThisThread())
        return childNotReached;

    const auto wrong = unexpectedFiles (root, before, change.library.getChildFile (change.written), "store/" + change.written);
    if (wrong.isNotEmpty())
        difference = wrong + (difference.isEmpty() ? "" : "; ") + difference;
    if (difference.isNotEmpty())
        std::fprintf (stderr, "%s, allocation %ld refused: %s\n", change.name, k, difference.toRawUTF8());
    return difference.isEmpty() ? childChecksHold : childChecksFail;
}

void sweepStoreChanges (Coverage coverage)
{
    TempFolder library, copies;
    const auto users = library / "user";
    const auto banks = library / "banks";
    ASSERT_TRUE (writePresets (users, { "Alpha", "Beta" }));
    ASSERT_TRUE (writeBanks (banks, { "Bank One", "Bank Two" }));
    const auto third = presetNamed ("Gamma", 3);
    const auto betaAgain = presetNamed ("Beta", 4);

    // clang-format off
    const StoreChange changes[] = {
        { "save a third user preset", users, "Gamma.rsqpreset",
          runOn<UserPresetStore> ([&] (UserPresetStore& store) { juce::String error; store.savePreset (third, false, error); }) },
        { "save over a user preset", users, "Beta.rsqpreset",
          runOn<UserPresetStore> ([&] (UserPresetStore& store) { juce::String error; store.savePreset (betaAgain, true, error); }) },
        { "rename a bank preset", banks, "bank_one.qel",
          runOn<ExpansionBankStore> ([] (ExpansionBankStore& store) { store.renamePreset (0, 1, "Renamed"); }) },
    };
    // clang-format on
    for (std::size_t c = 0; c < std::size (changes); ++c)
    {
        const auto& change = changes[c];
        SCOPED_TRACE (change.name);
        const auto root = copies / juce::String ((int) c);
        const auto total = countInForkedChild (
            [&]
            {
                const auto folder = root.getChildFile ("count/store");
                return change.library.copyDirectoryTo (folder) ? change.run (folder, 0).allocations : -1L;
            });
        ASSERT_GT (total, 1000) << "the change made too few allocations to be what it was";
        const auto endings = sweepForked ([&] (long k) { return changeWithAllocationRefused (change, root.getChildFile (juce::String (k)), k); },
                                          refusalPoints (total, coverage));
        expectEveryChildHeld (change.name, endings, "the lists or the files were not what the files hold");
    }
}
} // namespace

TEST (StoreChangesOutOfMemory, WhereverAChangeRunsOutOfMemoryTheStoreListsItsFiles_Sample)
{
    sweepStoreChanges (Coverage::sample);
}

TEST (StoreChangesOutOfMemoryExhaustive, WhereverAChangeRunsOutOfMemoryTheStoreListsItsFiles_Every)
{
    sweepStoreChanges (Coverage::every);
}
