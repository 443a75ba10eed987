/*
 * Tests the helpers that turn preset names into file names and paths. sanitisePresetName keeps
 * letters, marks and numbers of any script; asciiPresetStem keeps only ASCII. Both trim the ends,
 * turn spaces into single underscores, drop other punctuation except hyphens, and cut long stems
 * to fit a file name. The character table the sanitiser searches, the ISO 8601 timestamp and its
 * digit form, and the folder layout under the presets root are each checked. Without an
 * application-data folder, every path helper returns an empty File.
 */
#include "presets/NameCharacterRanges.h"
#include "presets/PresetNames.h"
#include "presets/PresetsRoot.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>

using namespace rsq::presets;

// Runs of spaces and underscores collapse to one underscore, path separators and dots are dropped,
// so "../../etc/passwd" becomes "etcpasswd", and an empty result becomes "Untitled". Stems stop at
// 96 characters: "a b" repeated 40 times gives 120 characters of "a_b", cut to 96. On ASCII input
// the two functions agree.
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
    {
        EXPECT_EQ (sanitisePresetName (c.name), c.stem) << c.name;
        EXPECT_EQ (asciiPresetStem (c.name), c.stem) << c.name;
    }
}

// Spaces become underscores before non-ASCII letters are dropped, so the ASCII stem of "  日本 語  "
// is the lone "_" left between them. Ideographic, zero-width and no-break spaces are dropped
// rather than turned into "_".
TEST (PresetNames, LettersMarksAndNumbersOfEveryScriptAreKept)
{
    // The stem now, and the stem earlier versions gave (still looked for, and the start of bank ids).
    // clang-format off
    const struct { const char* name; const char* stem; const char* asciiStem; } cases[] = {
        { "日本",                     "日本",               "Untitled" },
        { "中文",                     "中文",               "Untitled" },
        { "Ελληνικά",                 "Ελληνικά",           "Untitled" },
        { "ÄÖÜ",                      "ÄÖÜ",                "Untitled" },
        { "Größe",                    "Größe",              "Gre" },
        { "Café",                     "Café",               "Caf" },
        { "Cafè",                     "Cafè",               "Caf" },
        { "Cafe\u0301",               "Cafe\u0301",         "Cafe" },      // decomposed: not "Cafe"
        { "  日本 語  ",              "日本_語",            "_" },
        { "Bass ٣ Ⅻ ²",               "Bass_٣_Ⅻ_²",         "Bass_" },     // numbers of other scripts
        { "★ Lead 🎹",                "_Lead_",             "_Lead_" },    // symbols and emoji dropped
        { "\u2764\uFE0F Pad",         "_Pad",               "_Pad" },      // with the mark on the dropped heart
        { "!\u0301Lead-\u0301",        "Lead-",              "Lead-" },     // marks on nothing kept
        { "日本/中文\\x:y",            "日本中文xy",         "xy" },
        { "x\x01y\xc2\x85z\x7f",       "xyz",                "xyz" },       // C0, C1 and DEL controls
        { "日本\u3000語\u200B\u00A0",  "日本語",             "Untitled" },  // other spaces: dropped, not "_"
    };
    // clang-format on
    for (const auto& c : cases)
    {
        const auto name = juce::String::fromUTF8 (c.name);
        EXPECT_EQ (sanitisePresetName (name), juce::String::fromUTF8 (c.stem)) << c.name;
        EXPECT_EQ (asciiPresetStem (name), juce::String::fromUTF8 (c.asciiStem)) << c.name;
    }
}

// With 95 ASCII letters, the 96-character cut leaves room for just one 漢 out of three.
TEST (PresetNames, LongNamesAreCutBetweenCharactersToFitAFileName)
{
    const auto repeated = [] (const char* text, int times) { return juce::String::repeatedString (juce::String::fromUTF8 (text), times); };
    // Three bytes a character: 66 of them fill 198 of the 200 bytes; four bytes: 50 fill them all;
    // two bytes: the 96-character cut comes first.
    // clang-format off
    const struct { juce::String name; juce::String stem; } cases[] = {
        { repeated ("漢", 120),               repeated ("漢", 66) },
        { "a" + repeated ("漢", 120),         "a" + repeated ("漢", 66) },
        { repeated ("𠀀", 120),               repeated ("𠀀", 50) },
        { repeated ("é", 120),                repeated ("é", 96) },
        { repeated ("a", 95) + repeated ("漢", 3), repeated ("a", 95) + "漢" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        const auto stem = sanitisePresetName (c.name);
        EXPECT_EQ (stem, c.stem) << c.name;
        EXPECT_LE (stem.length(), 96);
        EXPECT_LE ((int) stem.getNumBytesAsUTF8(), presetStemByteLimit);

        // The name a removed file gets, numbered as when many are removed in one millisecond.
        const auto folder = juce::File ("/tmp/User");
        const auto deleted = deletedFileFor (folder, presetFileForName (folder, c.name), presetFileExtension);
        // The 6 extra bytes allow for the number added when many files are removed in one
        // millisecond, keeping the result under the 255-byte file-name limit.
        EXPECT_LE ((int) deleted.getFileName().getNumBytesAsUTF8() + 6, 255) << deleted.getFileName();
    }
}

// Ranges start after ASCII (0x7f), ascend with no overlap, carry only categories L, M or N, and
// end at or below 0x10FFFF, the highest code point.
TEST (PresetNames, TheCharacterTableIsInOrderForItsBinarySearch)
{
    char32_t previousLast = 0x7f;
    for (const auto& range : nameCharacterRanges)
    {
        EXPECT_GT (range.first, previousLast);
        EXPECT_LE (range.first, range.last);
        EXPECT_TRUE (range.category == 'L' || range.category == 'M' || range.category == 'N');
        previousLast = range.last;
    }
    EXPECT_LE (previousLast, (char32_t) 0x10ffff);
}

TEST (PresetNames, TimestampIsIso8601WithMillisecondsAndZone)
{
    const auto stamp = currentTimestamp();
    const std::regex form (R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(Z|[+-]\d{2}:\d{2}))");
    EXPECT_TRUE (std::regex_match (stamp.toStdString(), form)) << stamp;

    // Separators, the zone's sign and "Z" are dropped, so +01:00 and -01:00 give the same digits
    // and a UTC stamp has no zone digits at all.
    EXPECT_EQ (timestampDigits ("2026-12-12T18:19:55.123+01:00"), "20261212T1819551230100");
    EXPECT_EQ (timestampDigits ("2026-12-12T18:19:55.123-01:00"), "20261212T1819551230100");
    EXPECT_EQ (timestampDigits ("2026-12-12T18:19:55.123Z"), "20261212T181955123");
    const auto digits = timestampDigits (stamp);
    EXPECT_FALSE (digits.containsAnyOf ("-:.+Z"));
}

// A removed user file goes to Deleted beside User, named with its stem, the date digits, "T", nine
// time digits and optional zone digits. A bank from Factory/Expansions goes to Factory/Deleted and
// takes the extension passed in.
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

// With XDG_CONFIG_HOME unset and HOME empty, every path comes back as an empty File, even a
// deleted-file path built from an absolute file.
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
