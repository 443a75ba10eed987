/*
 * Checks the platform layer: where the app data and presets folders come from the environment,
 * that the system tick source never runs backwards, that an atomic text write cut short keeps the
 * old file and leaves no temporary file, and that reserved pages take no memory until written or
 * populated. ScopedEnv, ScopedFileSizeLimit and TempFolder hold each condition for the scope of a
 * test.
 */
#include "platform/AppDataFolder.h"
#include "platform/AtomicFileWrite.h"
#include "platform/HighResolutionClock.h"
#include "platform/PageMemory.h"
#include "presets/PresetsRoot.h"
#include "support/ScopedEnv.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

using rsq::test::ScopedEnv;

TEST (Platform, AppDataFolderFollowsXdgConfigHome)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("rsq-xdg");
    // The app data folder must be the XDG_CONFIG_HOME folder itself, and the presets root
    // RuvonaSovelQelPelto/Presets beneath it.
    ScopedEnv xdg ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8());
    const auto appData = rsq::platform::roamingAppDataFolder();
    ASSERT_TRUE (appData.has_value());
    EXPECT_EQ (*appData, folder);
    EXPECT_EQ (rsq::presets::presetsRootFolder(), folder.getChildFile ("RuvonaSovelQelPelto/Presets"));
}

TEST (Platform, NoHomeMeansNoFolderRatherThanARelativePath)
{
    // With XDG_CONFIG_HOME unset and HOME empty there is no folder, and the presets root is the
    // default File or absolute, never a relative path.
    ScopedEnv xdg ("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home ("HOME", "");
    EXPECT_FALSE (rsq::platform::roamingAppDataFolder().has_value());
    const auto appData = rsq::platform::roamingAppDataFolder();
    if (appData.has_value())
    {
        EXPECT_TRUE (juce::File::isAbsolutePath (appData->getFullPathName()));
    }
    const auto root = rsq::presets::presetsRootFolder();
    EXPECT_TRUE (root == juce::File() || juce::File::isAbsolutePath (root.getFullPathName()));
}

TEST (Platform, TicksAdvanceMonotonically)
{
    const auto source = rsq::platform::systemTickSource();
    ASSERT_NE (source.now, nullptr);
    // Two reads in a row may be equal but must never decrease.
    EXPECT_GT (source.ticksPerSecond, 1000);
    const auto a = source.now();
    const auto b = source.now();
    EXPECT_GE (b, a);
}

TEST (Platform, AnAtomicWriteCutShortFailsAndKeepsTheOldFile)
{
    const rsq::test::TempFolder temp;
    const auto file = temp / "side.txt";
    ASSERT_TRUE (rsq::platform::writeTextAtomically (file, "old\n", "\n"));

    // A short text reaches the file in the stream's last flush, a long one in several writes: a
    // full disk cuts either short.
    for (const int length : { 300, 100000 })
    {
        bool written = true;
        {
            // The 100-byte limit holds only inside this block and is lifted before the checks run.
            const rsq::test::ScopedFileSizeLimit fullDisk (100);
            written = rsq::platform::writeTextAtomically (file, juce::String::repeatedString ("x", length), "\n");
        }
        EXPECT_FALSE (written) << length;
        EXPECT_EQ (file.loadFileAsString(), "old\n") << length;
        // Only side.txt may remain in the folder after each failed write.
        EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left";
    }
}

TEST (Platform, ReservedPagesStayAbsentUntilWrittenAndPopulatingKeepsWhatTheyHold)
{
    const auto page = static_cast<size_t> (sysconf (_SC_PAGESIZE));
    constexpr size_t pages = 64;
    auto* block = static_cast<unsigned char*> (rsq::platform::reservePages (pages * page));
    ASSERT_NE (block, nullptr);
    // Freshly reserved pages hold no resident bytes.
    EXPECT_EQ (rsq::platform::residentBytes (block, pages * page), 0u);

    // One page written by the program, then populated together with its neighbours from an
    // address inside a page: the range grows to whole pages and nothing written changes.
    for (size_t i = 0; i < page; ++i)
        block[3 * page + i] = static_cast<unsigned char> (i * 7 + 1);
    // Writing one page makes exactly that page resident.
    EXPECT_EQ (rsq::platform::residentBytes (block, pages * page), page);
    // The range starts 100 bytes into page 2 and spans 3 pages, so it ends inside page 5 and pages
    // 2 to 5, four in all, become resident.
    ASSERT_TRUE (rsq::platform::populatePages (block + 2 * page + 100, 3 * page)); // Linux 5.14 and later
    EXPECT_EQ (rsq::platform::residentBytes (block, pages * page), 4 * page);      // pages 2 to 5
    EXPECT_EQ (rsq::platform::residentBytes (block + 2 * page, 4 * page), 4 * page);
    for (size_t i = 0; i < page; ++i)
        ASSERT_EQ (block[3 * page + i], static_cast<unsigned char> (i * 7 + 1)) << i;
    // Pages 2, 4 and 5 were populated but never written and read zero, like the untouched page 40.
    for (const size_t p : { 2u, 4u, 5u, 40u })
        EXPECT_EQ (block[p * page + 11], 0) << "page " << p;
    rsq::platform::releasePages (block, pages * page);
}
