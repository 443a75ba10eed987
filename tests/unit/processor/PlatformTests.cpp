#include "platform/AppDataFolder.h"
#include "platform/AtomicFileWrite.h"
#include "platform/HighResolutionClock.h"
#include "presets/PresetsRoot.h"
#include "support/ScopedEnv.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using rsq::test::ScopedEnv;

TEST (Platform, AppDataFolderFollowsXdgConfigHome)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("rsq-xdg");
    ScopedEnv xdg ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8());
    const auto appData = rsq::platform::roamingAppDataFolder();
    ASSERT_TRUE (appData.has_value());
    EXPECT_EQ (*appData, folder);
    EXPECT_EQ (rsq::presets::presetsRootFolder(), folder.getChildFile ("RuvonaSovelQelPelto/Presets"));
}

TEST (Platform, NoHomeMeansNoFolderRatherThanARelativePath)
{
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
            const rsq::test::ScopedFileSizeLimit fullDisk (100);
            written = rsq::platform::writeTextAtomically (file, juce::String::repeatedString ("x", length), "\n");
        }
        EXPECT_FALSE (written) << length;
        EXPECT_EQ (file.loadFileAsString(), "old\n") << length;
        EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left";
    }
}
