// Memory running out inside the XML parser while a store reads its folder is no bad file: the store
// may fail or keep a file unlisted, but once memory is back a refresh, and a store made afterwards in
// the same process, list every file as it reads.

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
struct FolderRead
{
    const char* name;
    std::function<bool (const juce::File& folder)> write;
    // Makes a store of the empty folder, calls filesArrive, then refreshes the store with the
    // parser's refused-th allocation refused (none when 0), and gives the lists against the files.
    std::function<juce::String (const juce::File& folder, const std::function<void()>& filesArrive, long refused)> read;
};

template <typename Store>
juce::String readWithParserAllocationRefused (const juce::File& folder, const std::function<void()>& filesArrive, long refused)
{
    Store store (folder);
    filesArrive();
    if (refused > 0)
        refuseXmlParserAllocation (refused);
    try
    {
        refreshStore (store);
    }
    catch (...)
    {
        // Memory running out may reach the caller: what matters is what is listed once it is back.
    }
    allowXmlParserAllocations();
    return refused > 0 ? differenceAfterRefreshAndAnew (store) : juce::String();
}
} // namespace

TEST (XmlParserOutOfMemory, AStoreListsEveryFileAsItReadsOnceMemoryIsBack)
{
    TempFolder library, copies;
    const FolderRead reads[] = {
        { "a user preset store reading 3 presets",
          [] (const juce::File& folder) { return writePresets (folder, { "Alpha", "Beta", "Gamma" }); },
          readWithParserAllocationRefused<UserPresetStore> },
        { "a bank store reading 2 banks",
          [] (const juce::File& folder) { return writeBanks (folder, { "Bank One", "Bank Two" }); },
          readWithParserAllocationRefused<ExpansionBankStore> },
    };
    for (std::size_t r = 0; r < std::size (reads); ++r)
    {
        const auto& read = reads[r];
        SCOPED_TRACE (read.name);
        const auto files = library / juce::String ((int) r);
        ASSERT_TRUE (read.write (files));
        const auto copyIn = [&files] (const juce::File& folder) { return [&files, folder] { files.copyDirectoryTo (folder); }; };

        const auto total = countInForkedChild (
            [&]
            {
                const auto folder = copies / (juce::String ((int) r) + "/count");
                long start = 0;
                read.read (folder, [&] { copyIn (folder)(); start = xmlParserAllocations(); }, 0);
                return xmlParserAllocations() - start;
            });
        ASSERT_GT (total, 10) << "the files were not read through the parser";
        const auto endings = sweepForked (
            [&] (long k)
            {
                const auto folder = copies / (juce::String ((int) r) + "/" + juce::String (k));
                const auto difference = read.read (folder, copyIn (folder), k);
                if (! xmlParserAllocationRefused())
                    return childNotReached;
                if (difference.isNotEmpty())
                    std::fprintf (stderr, "%s, parser allocation %ld refused: %s\n", read.name, k, difference.toRawUTF8());
                return difference.isEmpty() ? childChecksHold : childChecksFail;
            },
            refusalPoints (total, Coverage::every));
        expectEveryChildHeld (read.name, endings, "the lists differ from the files");
        EXPECT_GE (endings.refused * everyRefusal, total);
    }
}
