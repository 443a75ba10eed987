#include "presets/PresetNames.h"
#include "presets/PresetsRoot.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>

using namespace rsq::presets;

TEST (PresetNames, SanitiserKeepsSafeAsciiAndCollapsesUnderscores)
{
    // clang-format off
    const struct { juce::String name; juce::String stem; } cases[] = {
        { "  My Lead!  ",                  "My_Lead" },
        { "a - b",                         "a_-_b" },
        { "a   b",                         "a_b" },
        { "x__y",                          "x_y" },
        { "_ a",                           "_a" },
        { "!?*/\\",                        "Untitled" },
        { "   ",                           "Untitled" },
        { "",                              "Untitled" },
        { juce::CharPointer_UTF8 ("\xc3\x84\xc3\x96\xc3\x9c"), "Untitled" },
        { juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f" "e"),   "Gre" },
        { "Lead!",                         "Lead" },
        { "Lead?",                         "Lead" },
        { "lead",                          "lead" },
        { "../../etc/passwd",              "etcpasswd" },
        { "tab\there",                     "tabhere" },
        { juce::String::repeatedString ("a", 120),             juce::String::repeatedString ("a", 96) },
        { juce::String::repeatedString ("a b", 40),            juce::String::repeatedString ("a_b", 40).substring (0, 96) },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (sanitisePresetName (c.name), c.stem) << c.name;
}

TEST (PresetNames, TimestampIsIso8601WithMillisecondsAndZone)
{
    const auto stamp = currentTimestamp();
    const std::regex form (R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(Z|[+-]\d{2}:\d{2}))");
    EXPECT_TRUE (std::regex_match (stamp.toStdString(), form)) << stamp;

    EXPECT_EQ (timestampDigits ("2026-12-12T18:19:55.123+01:00"), "20261212T1819551230100");
    EXPECT_EQ (timestampDigits ("2026-12-12T18:19:55.123-01:00"), "20261212T1819551230100");
    EXPECT_EQ (timestampDigits ("2026-12-12T18:19:55.123Z"), "20261212T181955123");
    const auto digits = timestampDigits (stamp);
    EXPECT_FALSE (digits.containsAnyOf ("-:.+Z"));
}

TEST (PresetNames, FoldersHangOffTheRootAndDeletedFilesGoBesideTheStore)
{
    const auto root = presetsRootFolder();
    ASSERT_NE (root, juce::File());
    EXPECT_EQ (userPresetFolder(), root.getChildFile ("User"));
    EXPECT_EQ (factoryOverrideFile(), root.getChildFile ("Factory/factory-overrides.rsqfactory"));
    EXPECT_EQ (presetFileForName (userPresetFolder(), " Bright Lead "), root.getChildFile ("User/Bright_Lead.rsqpreset"));

    const auto deleted = deletedFileFor (userPresetFolder(), userPresetFolder().getChildFile ("Bright_Lead.rsqpreset"), ".rsqpreset");
    EXPECT_EQ (deleted.getParentDirectory(), root.getChildFile ("Deleted"));
    const std::regex form (R"(Bright_Lead_\d{8}T\d{9}(\d{4})?\.rsqpreset)");
    EXPECT_TRUE (std::regex_match (deleted.getFileName().toStdString(), form)) << deleted.getFileName();
    EXPECT_FALSE (root.getChildFile ("Deleted").exists());

    const auto bankFolder = root.getChildFile ("Factory/Expansions");
    EXPECT_EQ (deletedFileFor (bankFolder, bankFolder.getChildFile ("x.rsqbank"), ".qel").getParentDirectory(),
               root.getChildFile ("Factory/Deleted"));
}

TEST (PresetNames, NoApplicationDataFolderMeansNoPathsAtAll)
{
    const rsq::test::ScopedEnv xdg ("XDG_CONFIG_HOME", nullptr);
    const rsq::test::ScopedEnv home ("HOME", "");
    EXPECT_EQ (presetsRootFolder(), juce::File());
    EXPECT_EQ (userPresetFolder(), juce::File());
    EXPECT_EQ (factoryOverrideFile(), juce::File());
    EXPECT_EQ (presetFileForName (userPresetFolder(), "Lead"), juce::File());
    EXPECT_EQ (deletedFileFor (userPresetFolder(), juce::File ("/tmp/x.rsqpreset"), ".rsqpreset"), juce::File());
}
