/*
 * Tests the editor's free helper functions: the item lists that fill its combo boxes, the mapping
 * between bank combo ids and expansion bank indexes, the bank display names, the keyboard key
 * helpers, and the FX formatters for times and stereo toggles. Combo ids are list index plus one,
 * which is why list positions are compared with ids below.
 */
#include "editor/EditorItemLists.h"
#include "editor/FxFormatters.h"
#include "presets/ExpansionBankStore.h"

#include <gtest/gtest.h>

using namespace rsq::editor;

TEST (EditorItemLists, MacroSourcesAreBlankAndLaterSourcesKeepTheirIds)
{
    const auto sources = modSourceItems();
    // Entries 3 to 5 are a single space each, keeping their slots so that later sources keep their
    // ids. Keytrack sits at index 6, which is combo id 7.
    for (int i : { 3, 4, 5 })
        EXPECT_EQ (sources[i], " ");
    EXPECT_EQ (sources.indexOf ("Keytrack") + 1, 7);
    EXPECT_EQ (octaveSelectorItems()[3], "0 Oct");
    EXPECT_EQ (filterTypeItems().size(), 56);
    EXPECT_EQ (filterTypeItems()[55], "None");
    EXPECT_EQ (oscWaveItems().size(), 18);
    EXPECT_EQ (modTargetItems().size(), 68);
    EXPECT_EQ (fxTypeItems()[8], "Hyper/Dimension");
}

TEST (EditorItemLists, BankIdsAndNames)
{
    // Ids 0 to 2 are not expansion banks and map to -1. From 3 on, an id maps to id minus 3, so 7
    // gives 4; the reverse mapping turns index 0 back into id 3.
    for (int id : { 0, 1, 2 })
        EXPECT_EQ (bankComboIdToExpansionIndex (id), -1);
    EXPECT_EQ (bankComboIdToExpansionIndex (3), 0);
    EXPECT_EQ (bankComboIdToExpansionIndex (7), 4);
    EXPECT_EQ (expansionIndexToBankComboId (0), 3);

    // The store is scoped so that it is destroyed before its folder is deleted. Index -1 and an
    // index one past the last bank both fall back to "Untitled Bank.qel".
    const auto folder = juce::File::createTempFile ("rsq-banks");
    {
        rsq::presets::ExpansionBankStore store (folder);
        EXPECT_EQ (expansionBankDisplayName (store, -1), "Untitled Bank.qel");
        EXPECT_EQ (expansionBankDisplayName (store, (int) store.banks.size()), "Untitled Bank.qel");
    }
    folder.deleteRecursively();
    // Only the file name and its extension are kept, and the folders before it are dropped.
    EXPECT_EQ (bankFileDisplayName ("/home/me/Expansions/Bass Tools.qel"), "Bass Tools.qel");
}

TEST (EditorItemLists, TheKeyboardHasFortyThreeWhiteKeys)
{
    // MIDI notes 24 through 96 span six octaves of 7 white keys plus the closing C, 43 in all.
    // Note 60 is a C and 61 a sharp, and a negative note is not a white key.
    EXPECT_EQ (whiteKeyCount(), 43);
    EXPECT_TRUE (isWhiteKey (60));
    EXPECT_FALSE (isWhiteKey (61));
    EXPECT_FALSE (isWhiteKey (-1));
    EXPECT_TRUE (isWhiteKey (96));
}

TEST (FxFormatters, TimesReadInMillisecondsOrSeconds)
{
    struct Case
    {
        float seconds;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        { 0.25f, "250ms" }, { 1.5f, "1.50s" }, { 12.345f, "12.3s" }, { 150.0f, "99.0s" }, { -3.0f, "0ms" },
        { 1.0f, "1.00s" },  { 0.9996f, "1000ms" }, { 10.0f, "10.0s" },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (formatTimeSeconds (c.seconds), c.text) << c.seconds;
}

TEST (FxFormatters, StereoTogglesRoundTripAndDecodeBetweenCodes)
{
    // All four left/right pairs survive an encode and decode. The one-sided codes are 0.333 and
    // 0.667.
    for (bool left : { false, true })
        for (bool right : { false, true })
            EXPECT_EQ (decodeStereoToggle (encodeStereoToggle (left, right)), std::make_pair (left, right));
    EXPECT_FLOAT_EQ (encodeStereoToggle (true, false), 0.333f);
    EXPECT_FLOAT_EQ (encodeStereoToggle (false, true), 0.667f);

    struct Case
    {
        float value;
        bool left, right;
    };
    // clang-format off
    const Case cases[] = {
        { 1.7f, true, true }, { 0.3f, true, false }, { 0.6f, false, true }, { -0.5f, false, false },
        { 0.1f, false, false }, { 0.833f, true, true }, { 0.5f, false, true }, { 0.167f, true, false },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (decodeStereoToggle (c.value), std::make_pair (c.left, c.right)) << c.value;
}
