// Deleting expansion presets and saving user presets through the editor's confirmed dialog steps,
// on real preset and bank files in a temporary home.

#include "PresetBrowserFixture.h"

#include "presets/BankRecord.h"

namespace
{
struct PresetEditTest : rsq::test::PresetBrowserTest
{
};

juce::StringArray presetNames (const rsq::presets::BankRecord& bank)
{
    juce::StringArray names;
    for (const auto& preset : bank.presets)
        names.add (preset.name);
    return names;
}

struct ExpansionDelete
{
    std::vector<rsq::test::PresetSpec> bank; // cutoffs 600, 700, ... in order
    int deleted;
    const char* status;
    int selectedAfter;
    float cutoffAfter; // the sound kept when negative
    juce::StringArray left;
    const char* what;
};
} // namespace

TEST_F (PresetEditTest, AnExpansionDeletionSelectsAndLoadsTheNeighbourFoundByName)
{
    // clang-format off
    const ExpansionDelete cases[] = {
        { { { "Alpha", "Lead" }, { "Beta", "Lead" }, { "Gamma", "Lead" } }, 1, "Deleted expansion preset: Beta", 1, 800.0f,
          { "Alpha", "Gamma" }, "the middle of three: the next" },
        { { { "Alpha", "Lead" }, { "Beta", "Lead" }, { "Gamma", "Lead" } }, 2, "Deleted expansion preset: Gamma", 1, 700.0f,
          { "Alpha", "Beta" }, "the last: the one before" },
        { { { "Echo", "Lead" }, { "Beta", "Lead" }, { "Echo", "Lead" } }, 1, "Deleted expansion preset: Beta", 0, 600.0f,
          { "Echo", "Echo" }, "a neighbour whose name comes twice: the first of that name" },
        { { { "Solo", "Lead" } }, 0, "Expansion bank has no presets", 0, -1.0f, { "Solo" }, "the only preset: refused" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        expansions().deleteRecursively();
        expansions().getSiblingFile ("Deleted").deleteRecursively();
        writeBank ("Mix", c.bank);
        const auto bankFile = expansions().getChildFile ("Mix.qel");
        const auto bytesBefore = bankFile.loadFileAsString();
        open();
        auto p = probe();
        choose (p.bankCombo(), 3);
        choose (p.presetCombo(), c.deleted + 1);
        editor->setParameterFromUi ("filter_cutoff", 1234.0f);

        p.deleteSelectedPreset();

        EXPECT_EQ (status(), c.status);
        EXPECT_EQ (p.bankCombo()->getText(), "Mix.qel");
        EXPECT_EQ (p.browserBankCombo()->getText(), "Mix.qel");
        EXPECT_EQ (p.presetCombo()->getSelectedId(), c.selectedAfter + 1);
        EXPECT_NEAR (value ("filter_cutoff"), c.cutoffAfter < 0.0f ? 1234.0f : c.cutoffAfter, 1.0f);

        rsq::presets::BankRecord reread;
        juce::String error;
        ASSERT_TRUE (rsq::presets::readBankFile (bankFile, reread, error)) << error;
        EXPECT_EQ (presetNames (reread), c.left);
        // The bank as it was before the deletion stays in "Deleted"; a refusal writes nothing.
        const auto kept = expansions().getSiblingFile ("Deleted").findChildFiles (juce::File::findFiles, false);
        if (c.cutoffAfter < 0.0f)
        {
            EXPECT_EQ (kept.size(), 0);
            EXPECT_EQ (bankFile.loadFileAsString(), bytesBefore);
        }
        else
        {
            ASSERT_EQ (kept.size(), 1);
            EXPECT_EQ (kept[0].loadFileAsString(), bytesBefore);
        }
    }
}

TEST_F (PresetEditTest, SavingSelectsTheFirstUserPresetOfTheSavedNameWithoutLoadingIt)
{
    // A copy of "Pad" made by hand under another file name: after the save two presets read "Pad".
    writeUser ({ "Bass", "User" }, 200.0f);
    writeUser ({ "Pad", "User" }, 300.0f);
    const auto user = presets().getChildFile ("User");
    ASSERT_TRUE (user.getChildFile ("Pad.rsqpreset").moveFileTo (user.getChildFile ("Pad copy.rsqpreset")));
    open();
    auto p = probe();
    editor->setParameterFromUi ("filter_cutoff", 1500.0f);

    p.storeUserPreset ("Pad", 1);

    EXPECT_EQ (status(), "User preset saved: Pad");
    const auto& entries = processor->presetManager.user.entries;
    int firstPad = -1, pads = 0;
    for (int i = (int) entries.size(); --i >= 0;)
        if (entries[(size_t) i].record.name == "Pad")
            firstPad = i, ++pads;
    ASSERT_EQ (pads, 2);
    EXPECT_EQ (p.presetCombo()->getSelectedId(), firstPad + 1);
    EXPECT_EQ (p.currentPresetKey().index, firstPad);
    EXPECT_EQ (p.currentPresetKey().name, "Pad");
    EXPECT_NEAR (value ("filter_cutoff"), 1500.0f, 1.0f);
}
