// A system that refuses to start a thread, or a reading thread that runs out of memory, while the
// preset library is first read: the lists are what reading one file after another gives, and the
// failure reaches the caller instead of ending the process.

#include "RefusalLibrary.h"
#include "RefusalChild.h"
#include "SystemRefusals.h"

#include "presets/ExpansionBankStore.h"
#include "presets/UserPresetStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>

using namespace rsq::presets;
using namespace rsq::test::refusals;
using rsq::test::TempFolder;

namespace
{
// Both stores of one library. Every store of the process shares what was read of a path, so each
// read below is of a fresh copy of the library.
struct StoreLists
{
    juce::File home;
    std::vector<UserPresetEntry> user;
    std::vector<BankRecord> banks;
};

StoreLists readLibraryCopy (const juce::File& library, const juce::File& home)
{
    EXPECT_TRUE (library.copyDirectoryTo (home));
    UserPresetStore user (userFolderIn (home));
    ExpansionBankStore banks (expansionFolderIn (home));
    return { home, user.entries, banks.banks };
}

void expectSameLists (const StoreLists& read, const StoreLists& serial)
{
    const auto withoutFolder = [] (const StoreLists& lists, const juce::String& text)
    { return text.replace (lists.home.getFullPathName(), "<home>"); };

    ASSERT_EQ (read.user.size(), serial.user.size());
    for (std::size_t i = 0; i < read.user.size(); ++i)
    {
        const auto& a = read.user[i];
        const auto& b = serial.user[i];
        EXPECT_EQ (a.file.getFileName(), b.file.getFileName()) << i;
        EXPECT_EQ (a.invalid, b.invalid) << b.file.getFileName();
        EXPECT_EQ (withoutFolder (read, a.error), withoutFolder (serial, b.error));
        EXPECT_TRUE (a.record == b.record) << b.file.getFileName();
    }
    ASSERT_EQ (read.banks.size(), serial.banks.size());
    for (std::size_t i = 0; i < read.banks.size(); ++i)
    {
        const auto& a = read.banks[i];
        const auto& b = serial.banks[i];
        EXPECT_EQ (a.file.getFileName(), b.file.getFileName()) << i;
        EXPECT_EQ (a.name, b.name);
        EXPECT_EQ (a.categories, b.categories);
        EXPECT_TRUE (a.presets == b.presets) << b.file.getFileName();
    }
}

struct ReadingThreads : ::testing::Test
{
    void SetUp() override
    {
        if (std::thread::hardware_concurrency() < 2)
            GTEST_SKIP() << "one core: the library is read on the calling thread alone";
        ASSERT_TRUE (writeLibrary (library.folder));
        // Every start refused: nothing but the calling thread reads.
        refuseThreadStarts (1);
        serial = readLibraryCopy (library.folder, copies / "serial");
        allowThreadStarts();
        ASSERT_GT (threadStartsRefused(), 0);
        ASSERT_EQ (serial.user.size(), 42u);
        ASSERT_EQ (serial.banks.size(), 4u);
    }
    void TearDown() override
    {
        allowThreadStarts();
        allowAllocationsOnNewThreads();
    }

    TempFolder library, copies;
    StoreLists serial;
};
} // namespace

TEST_F (ReadingThreads, ARefusedStartLeavesTheListsAsASerialReadGivesThem)
{
    // clang-format off
    const struct { const char* plan; int first; int last; } plans[] = {
        { "none refused",                  0, 0 },
        { "the first refused",             1, 1 },
        { "the second refused",            2, 2 },
        { "the third and later refused",   3, INT_MAX },
    };
    // clang-format on
    int copy = 0;
    for (const auto& plan : plans)
    {
        SCOPED_TRACE (plan.plan);
        refuseThreadStarts (plan.first, plan.last);
        const auto read = readLibraryCopy (library.folder, copies / juce::String (++copy));
        allowThreadStarts();
        if (plan.first > 0 && threadStartsSeen() >= plan.first)
        {
            EXPECT_GT (threadStartsRefused(), 0);
        }
        expectSameLists (read, serial);
    }
}

TEST_F (ReadingThreads, AReadingThreadOutOfMemoryThrowsToTheCallerAndKeepsNothing)
{
    // Each reading thread meets its refusal before the calling thread reads on, so one surely fails.
    const auto home = copies / "failing";
    ASSERT_TRUE (library.folder.copyDirectoryTo (home));
    refuseAllocationsOnNewThreads (true);
    EXPECT_THROW (UserPresetStore { userFolderIn (home) }, std::bad_alloc);
    EXPECT_THROW (ExpansionBankStore { expansionFolderIn (home) }, std::bad_alloc);
    allowAllocationsOnNewThreads();
    {
        // What the failed reads gave is kept nowhere: the next stores read the same folder in full.
        const UserPresetStore user (userFolderIn (home));
        const ExpansionBankStore banks (expansionFolderIn (home));
        expectSameLists ({ home, user.entries, banks.banks }, serial);
    }

    // Stores that listed the folders empty, then failed to read the library put there: refreshed
    // again, they read it in full, and so do stores made afterwards. Nothing the failed reads gave
    // was kept, here or in what the process shares.
    const auto later = copies / "later";
    UserPresetStore user (userFolderIn (later));
    ExpansionBankStore banks (expansionFolderIn (later));
    ASSERT_TRUE (user.entries.empty() && banks.banks.empty());
    ASSERT_TRUE (library.folder.copyDirectoryTo (later));
    refuseAllocationsOnNewThreads (true);
    EXPECT_THROW (user.refresh(), std::bad_alloc);
    EXPECT_THROW (banks.rescan(), std::bad_alloc);
    allowAllocationsOnNewThreads();

    user.refresh();
    banks.rescan();
    expectSameLists ({ later, user.entries, banks.banks }, serial);
    const UserPresetStore userAfterwards (userFolderIn (later));
    const ExpansionBankStore banksAfterwards (expansionFolderIn (later));
    expectSameLists ({ later, userAfterwards.entries, banksAfterwards.banks }, serial);
}

// The plug-in in a host process of its own, as a host loads it: four instances created,
// initialised and activated one after another, with each of the process's first thread starts
// refused in turn, all of them, and with reading threads out of memory. The host must survive every
// plan; the thread plans must leave every instance working.
TEST (RefusedThreadsInAHost, FourInstancesStartWhicheverThreadStartIsRefused)
{
    TempFolder home;
    ASSERT_TRUE (writeLibrary (home.folder));
    // Even on two cores the first read starts a thread for the user presets and one for the banks,
    // so the first two starts and "every start" are sure to refuse one.
    const bool parallel = std::thread::hardware_concurrency() >= 2;
    struct Plan
    {
        juce::String name;
        juce::StringArray arguments;
        bool refusesOne;
    };
    std::vector<Plan> plans { { "every start", { "--refuse-thread-starts", "1", juce::String (INT_MAX) }, parallel } };
    for (int start = 1; start <= 8; ++start)
        plans.push_back ({ "start " + juce::String (start),
                           { "--refuse-thread-starts", juce::String (start), juce::String (start) },
                           parallel && start <= 2 });
    for (const auto& plan : plans)
    {
        SCOPED_TRACE (plan.name);
        const auto run = runHostChild (home.folder, plan.arguments);
        EXPECT_TRUE (run.exitedWith (0)) << run.describe();
        EXPECT_TRUE (run.output.contains ("initialised 4 of 4, activated 4 of 4")) << run.output;
        if (plan.refusesOne)
        {
            EXPECT_FALSE (run.output.contains ("refused 0")) << run.output;
        }
    }

    const auto run = runHostChild (home.folder, { "--refuse-memory-on-new-threads" });
    EXPECT_TRUE (run.exitedWith (0)) << run.describe();
}
