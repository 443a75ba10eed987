// Preset ratings in the browser and the editor's side files, on real files under a temporary
// configuration folder.

#include "EditorProbe.h"

#include "editor/BrowserSideFiles.h"
#include "presets/BankRecord.h"
#include "presets/PresetXml.h"
#include "support/ScopedEnv.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using rsq::editor::EditorProbe;
using rsq::presets::PresetRecord;

namespace
{
// A preset record whose type is set to the same text as its category.
PresetRecord makeRecord (const char* name, const char* category)
{
    PresetRecord r;
    r.name = name;
    r.category = category;
    r.type = category;
    return r;
}

// A temporary folder serves as both HOME and XDG_CONFIG_HOME, so the side files go to
// RuvonaSovelQel under it and presets under RuvonaSovelQelPelto/Presets, and each test starts with
// no ratings file.
struct BrowserRatingTest : ::testing::Test
{
    rsq::test::TempFolder home;
    const rsq::test::ScopedEnv xdg { "XDG_CONFIG_HOME", home.folder.getFullPathName().toRawUTF8() };
    const rsq::test::ScopedEnv homeVariable { "HOME", home.folder.getFullPathName().toRawUTF8() };

    juce::File sideFolder() const { return home / "RuvonaSovelQel"; }
    juce::File ratingsFile() const { return sideFolder().getChildFile ("browser-favorite-ratings.txt"); }
    juce::String ratingsText() const { return ratingsFile().loadFileAsString(); }
    juce::File presets() const { return home / "RuvonaSovelQelPelto/Presets"; }

    void writeSideFile (const char* name, const juce::String& text) const
    {
        // createDirectory also succeeds when the folder already exists, so several side files can
        // be written in turn.
        ASSERT_TRUE (sideFolder().createDirectory().wasOk());
        ASSERT_TRUE (sideFolder().getChildFile (name).replaceWithText (text));
    }

    // Saves a user preset file; user rows sort by name, so with Ay and Bee, Ay is row 0 and Bee
    // row 1.
    void writeUser (const char* name) const
    {
        juce::String error;
        ASSERT_TRUE (rsq::presets::savePresetFile (makeRecord (name, "User"),
                                                   presets().getChildFile ("User").getChildFile (juce::String (name) + ".rsqpreset"),
                                                   error))
            << error;
    }

    // Acts as choosing the popup item with this id; rating combos use id rating + 1, so id 1
    // clears a rating.
    static void choose (rsq::gui::QelComboBox* combo, int id) { combo->handlePopupResult (id); }
};

// An editor on its own processor, as one plug-in window among several.
struct Window
{
    // createEditor returns the generic editor type; the cast takes it as this processor's editor,
    // which the unique_ptr then owns.
    Window() : editor (static_cast<RuvonaSovelQelAudioProcessorEditor*> (processor.createEditor()))
    {
        probe().endStartupWindow();
    }
    EditorProbe probe() { return { *editor }; }
    // Rows count from the top of the browser list; the lookups below search rows 0 to 11.
    const BrowserRowWidgets& row (int r) { return probe().browserRows()[(size_t) r]; }
    // Shows the user bank and rates a row through its combo, as a click in its popup does.
    void rateUserRow (int r, int rating)
    {
        // Bank id 2 is the user bank.
        BrowserRatingTest::choose (probe().bankCombo(), 2);
        BrowserRatingTest::choose (row (r).ratingCombo, rating + 1);
    }
    // Combo ids start at 1, so id 1 shows as rating 0.
    int shownRating (int r) { return row (r).ratingCombo->getSelectedId() - 1; }
    juce::String status() { return probe().statusLabel()->getText(); }
    // What hovering over the status line shows: the whole text when the line cuts it.
    juce::String statusTooltip() { return probe().statusLabel()->getTooltip(); }
    // Reads the parameter's raw atomic value straight from the processor's state.
    float value (const juce::String& id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    // Declared before editor, so the processor is built first and destroyed after the editor that
    // refers to it.
    RuvonaSovelQelAudioProcessor processor;
    std::unique_ptr<RuvonaSovelQelAudioProcessorEditor> editor;
};
} // namespace

// Each rating is one line of key=rating ending in CR LF; a rating of 0 removes its line, and the
// file stays, empty, once the last line is gone.
TEST_F (BrowserRatingTest, RatingsFileLinesAreWrittenWithCrLfAndRemovedByDash)
{
    writeUser ("My Pad");
    writeUser ("Other");
    Window w;
    w.rateUserRow (0, 4);
    // The key is scope, category, name and entry index: My Pad is entry 0 of the user bank.
    EXPECT_EQ (ratingsText(), "user|User|My Pad|0=4\r\n");
    EXPECT_EQ (w.shownRating (0), 4);
    w.rateUserRow (1, 2);
    EXPECT_EQ (ratingsText(), "user|User|My Pad|0=4\r\nuser|User|Other|1=2\r\n");

    w.rateUserRow (0, 0);
    w.rateUserRow (1, 0);
    EXPECT_TRUE (ratingsFile().existsAsFile());
    EXPECT_EQ (ratingsText(), "");
    EXPECT_EQ (w.shownRating (0), 0);
    // No temporary file is left beside it.
    EXPECT_EQ (sideFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST (BrowserSideFiles, RatingsAndFavouritesAreReadLeniently)
{
    // Key and value are trimmed and 9 is capped at 5; lines with an empty key, no equals sign, -2
    // or abc are dropped, a lone CR ends a line, and the repeated key keeps its last value, 3.
    const auto ratings = rsq::editor::parseRatings ("  user|User|My Pad|0  =  9 \r"
                                                    "factory|Bass|Sub|4=2\n"
                                                    "=3\r\n"
                                                    "no equals sign\n"
                                                    "gone|x|0=-2\n"
                                                    "zero|x|0=abc\n"
                                                    "factory|Bass|Sub|4=3\n"
                                                    "\n");
    EXPECT_EQ (ratings, (rsq::editor::RatingMap { { "user|User|My Pad|0", 5 }, { "factory|Bass|Sub|4", 3 } }));

    // Factory favourites are preset indices one per line, trimmed; blank lines are skipped, a lone
    // CR ends a line, and the repeated 3 is kept once at its first place.
    const auto favourites = rsq::editor::parseFactoryFavourites (" 3 \r\n\r\n7\r12\n3\n");
    EXPECT_EQ (favourites, (juce::Array<int> { 3, 7, 12 }));
}

// Expansion keys put the bank's file name after exp, and the index is the preset's position in the
// bank file, not its row.
TEST_F (BrowserRatingTest, KeysNameScopeCategoryNameAndIndex)
{
    writeUser ("My Pad");
    rsq::presets::BankRecord bank;
    bank.id = "club";
    bank.name = "Club Pack";
    for (const auto* name : { "One", "Two", "Three", "Deep One" })
        bank.presets.push_back (makeRecord (name, "Bass"));
    juce::String error;
    ASSERT_TRUE (bank.writeToFile (presets().getChildFile ("Factory/Expansions/Club Pack.qel"), error)) << error;

    Window w;
    w.rateUserRow (0, 3);
    EXPECT_EQ (ratingsText(), "user|User|My Pad|0=3\r\n");
    // Id 3 is the only expansion bank, Club Pack.qel.
    choose (w.probe().bankCombo(), 3);
    // Rows sort by name: Deep One, One, Three, Two.
    ASSERT_EQ (w.row (0).entryIndex, 3);
    // Id 2 is rating 1.
    choose (w.row (0).ratingCombo, 2);
    // Lines are kept in key order, so the exp line comes before the user line.
    EXPECT_EQ (ratingsText(), "exp|Club Pack.qel|Bass|Deep One|3=1\r\nuser|User|My Pad|0=3\r\n");
}

TEST_F (BrowserRatingTest, AListedFactoryPresetShowsFiveUntilRatedAndAgainAfterClearing)
{
    // A first window only finds a Bass factory preset that is not flagged as a favourite; the side
    // file is written before the window that reads it opens.
    Window probeWindow;
    const auto& factory = probeWindow.processor.presetManager.factory.presets;
    int listed = -1;
    for (int i = 0; i < (int) factory.size() && listed < 0; ++i)
        if (factory[(size_t) i].category == "Bass" && ! factory[(size_t) i].favorite)
            listed = i;
    ASSERT_GE (listed, 0);
    // Lists that preset's index as a factory favourite, which the second window shows as rating 5.
    writeSideFile ("factory-favorites.txt", juce::String (listed) + "\r\n");

    Window w;
    w.probe().selectBrowserCategory ("Bass");
    // The row moves when the list is sorted by rating, so it is looked up each time.
    const auto rowOf = [&w, listed]
    {
        for (int k = 0; k < 12; ++k)
            if (w.row (k).entryIndex == listed)
                return k;
        // -1 means the preset is in none of the searched rows.
        return -1;
    };
    ASSERT_GE (rowOf(), 0);
    EXPECT_EQ (w.shownRating (rowOf()), 5);
    // Id 3 is rating 2, which replaces the listed 5.
    choose (w.row (rowOf()).ratingCombo, 3);
    EXPECT_EQ (w.shownRating (rowOf()), 2);
    // Id 1 clears the rating: the listed favourite shows 5 again, and the ratings file has no line
    // for it.
    choose (w.row (rowOf()).ratingCombo, 1);
    EXPECT_EQ (w.shownRating (rowOf()), 5);
    EXPECT_EQ (ratingsText(), "");
    // The side file of favourites is only ever read.
    EXPECT_EQ (sideFolder().getChildFile ("factory-favorites.txt").loadFileAsString(), juce::String (listed) + "\r\n");
}

TEST_F (BrowserRatingTest, RatingTheSelectedPresetSetsItsFavouriteFlagAndAnotherRowDoesNot)
{
    writeUser ("Ay");
    writeUser ("Bee");
    Window w;
    choose (w.probe().bankCombo(), 2);
    // Choosing the user bank selects its first preset, Ay, which is row 0.
    ASSERT_EQ (w.probe().presetCombo()->getSelectedId(), 1);
    ASSERT_EQ (w.value ("preset_is_favorite"), 0.0f);

    // Rating Bee, which is not the selected preset, leaves preset_is_favorite at 0.
    choose (w.row (1).ratingCombo, 4);
    EXPECT_EQ (w.value ("preset_is_favorite"), 0.0f);
    choose (w.row (0).ratingCombo, 4);
    // Rating the selected preset sets the flag, and clearing it with id 1 resets it to 0.
    EXPECT_EQ (w.value ("preset_is_favorite"), 1.0f);
    choose (w.row (0).ratingCombo, 1);
    EXPECT_EQ (w.value ("preset_is_favorite"), 0.0f);
}

TEST_F (BrowserRatingTest, TwoWindowsOnOneFileKeepEachOthersRatings)
{
    writeUser ("Ay");
    writeUser ("Bee");
    // Two editors on two processors share the one ratings file under the same home.
    Window first;
    Window second;
    first.rateUserRow (0, 4);
    second.rateUserRow (1, 3);
    // The second window's write kept the first window's line, so writes merge with the file rather
    // than replacing it with one window's own ratings.
    EXPECT_EQ (ratingsText(), "user|User|Ay|0=4\r\nuser|User|Bee|1=3\r\n");

    // The first window's next change keeps the second's rating and now shows it too.
    first.rateUserRow (0, 5);
    EXPECT_EQ (ratingsText(), "user|User|Ay|0=5\r\nuser|User|Bee|1=3\r\n");
    EXPECT_EQ (first.shownRating (1), 3);

    // Erasing touches only its own key.
    second.rateUserRow (1, 0);
    EXPECT_EQ (ratingsText(), "user|User|Ay|0=5\r\n");
    EXPECT_EQ (second.shownRating (0), 5);
}

// A rating the file cannot take holds in the window and the status line says for how long, naming
// the file (whole when hovered); what is in the way is left as it was. A stored rating says nothing of the kind.
TEST_F (BrowserRatingTest, ARatingThatCannotBeStoredIsKeptForNowAndSaysSo)
{
    writeUser ("Ay");
    // The status expected in every failing case, naming the ratings file by its full path.
    const juce::String keptOnlyForNow = "Rating kept only until the program ends: cannot store it in "
                                        + ratingsFile().getFullPathName();
    {
        // A first window stores a rating normally and so makes the folder and the file; the file
        // is then removed.
        Window w;
        w.rateUserRow (0, 4);
        EXPECT_FALSE (w.status().startsWith ("Rating kept")) << w.status();
        EXPECT_EQ (w.statusTooltip(), "") << "a status text that fits needs no tooltip";
    }
    ASSERT_TRUE (ratingsFile().deleteFile());

    // block puts something in the way before the window opens, leftAlone checks it survived, and
    // diskFull limits file size during the rating.
    struct Case
    {
        const char* what;
        std::function<void()> block;
        std::function<bool()> leftAlone;
        bool diskFull = false;
    };
    const Case cases[] = {
        { "a folder where the file belongs (unreadable)",
          [this] { ASSERT_TRUE (ratingsFile().createDirectory().wasOk()); },
          [this] { return ratingsFile().isDirectory(); } },
        { "a file where its folder belongs (unwritable)",
          [this] { ASSERT_TRUE (sideFolder().replaceWithText ("not a folder")); },
          [this] { return sideFolder().loadFileAsString() == "not a folder"; } },
        { "a full disk",
          [this] { writeSideFile ("browser-favorite-ratings.txt", "user|User|Ay|0=2\r\n"); },
          [this] { return ratingsText() == "user|User|Ay|0=2\r\n"; },
          true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts with no side folder at all.
        ASSERT_TRUE (sideFolder().deleteRecursively());
        c.block();
        Window w;
        {
            // The size limit lasts only for the rating; it is lifted when the optional is
            // destroyed at the closing brace, before the checks read the file.
            std::optional<rsq::test::ScopedFileSizeLimit> full;
            if (c.diskFull)
                full.emplace (4);
            w.rateUserRow (0, 4);
        }
        EXPECT_EQ (w.shownRating (0), 4);
        EXPECT_EQ (w.status(), keptOnlyForNow);
        // Too long for the status line: hovering shows the file's name whole.
        EXPECT_EQ (w.statusTooltip(), keptOnlyForNow);
        EXPECT_TRUE (c.leftAlone());
    }
}

TEST_F (BrowserRatingTest, WithoutAConfigurationFolderNoSideFileIsTouchedAndRatingsStillWork)
{
    // The user preset is written while HOME is still set.
    writeUser ("Ay");
    rsq::test::TempFolder workingFolder;
    const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    // Relative paths now resolve under a scratch working folder, so anything written with an empty
    // home lands there and can be checked.
    ASSERT_TRUE (workingFolder.folder.setAsCurrentWorkingDirectory());
    const auto homeBefore = rsq::test::folderSnapshot (home.folder);
    {
        const rsq::test::ScopedEnv noXdg { "XDG_CONFIG_HOME", "" };
        const rsq::test::ScopedEnv noHome { "HOME", "" };
        // With both variables empty there is no ratings file and no stored import folder.
        EXPECT_FALSE (rsq::editor::browserRatingsFile().has_value());
        EXPECT_EQ (rsq::editor::lastBankImportDirectory(), juce::File());
        // Saving the import folder with no configuration folder must write nothing, which the
        // snapshots below check.
        rsq::editor::saveLastBankImportDirectory (home.folder);

        // Without a home there is no user bank: a factory preset is rated.
        Window w;
        // Id 1 is the factory bank.
        choose (w.probe().bankCombo(), 1);
        const int entry = w.row (0).entryIndex;
        ASSERT_GE (entry, 0);
        const auto rowOf = [&w, entry]
        {
            for (int k = 0; k < 12; ++k)
                if (w.row (k).entryIndex == entry)
                    return k;
            return -1;
        };
        const int before = w.shownRating (0);
        // Picks a rating other than the one shown, 2 when row 0 shows 3 and 3 otherwise, so the
        // change can be seen.
        const int rating = before == 3 ? 2 : 3;
        choose (w.row (0).ratingCombo, rating + 1);
        // The rating may reorder the rows, so the preset's row is found again by its entry index.
        ASSERT_GE (rowOf(), 0);
        EXPECT_EQ (w.shownRating (rowOf()), rating);
        EXPECT_EQ (w.status(), "Rating kept only until the program ends: no configuration folder to store it in");
        choose (w.row (rowOf()).ratingCombo, 1);
        // Clearing shows 0, unless the preset showed 5 before, which comes back after clearing.
        EXPECT_EQ (w.shownRating (rowOf()), before == 5 ? 5 : 0);
    }
    // Restored before the checks so later tests do not run from the scratch folder.
    previousWorkingFolder.setAsCurrentWorkingDirectory();
    // Only the editor's own files are checked: the desktop libraries may put caches under a relative
    // home of their own.
    const auto leftInWorkingFolder = rsq::test::folderSnapshot (workingFolder.folder);
    for (const auto& path : leftInWorkingFolder.getAllKeys())
        EXPECT_FALSE (path.contains ("RuvonaSovelQel")) << path;
    EXPECT_EQ (rsq::test::folderSnapshot (home.folder), homeBefore);
    // An empty HOME must not lead to a configuration folder at the file system root.
    EXPECT_FALSE (juce::File ("/.config/RuvonaSovelQel").exists());
}

TEST_F (BrowserRatingTest, TheImportFolderFallsBackToTheDesktopWhenItIsGone)
{
    // With nothing stored, the Desktop under HOME is the import folder.
    const auto desktop = home / "Desktop";
    ASSERT_TRUE (desktop.createDirectory().wasOk());
    EXPECT_EQ (rsq::editor::lastBankImportDirectory(), desktop);

    const auto banks = home / "Banks";
    ASSERT_TRUE (banks.createDirectory().wasOk());
    rsq::editor::saveLastBankImportDirectory (banks);
    // The side file holds the folder's full path and nothing else.
    EXPECT_EQ (sideFolder().getChildFile ("last-bank-import-directory.txt").loadFileAsString(), banks.getFullPathName());
    EXPECT_EQ (rsq::editor::lastBankImportDirectory(), banks);

    // A folder that does not exist is not stored; a stored one that vanished gives the Desktop.
    rsq::editor::saveLastBankImportDirectory (home / "Nowhere");
    EXPECT_EQ (rsq::editor::lastBankImportDirectory(), banks);
    ASSERT_TRUE (banks.deleteRecursively());
    EXPECT_EQ (rsq::editor::lastBankImportDirectory(), desktop);
    ASSERT_TRUE (desktop.deleteRecursively());
    // With neither the stored folder nor the Desktop left, the result is an empty File.
    EXPECT_EQ (rsq::editor::lastBankImportDirectory(), juce::File());
}
