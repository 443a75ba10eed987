// Browsing and loading presets through the editor's selectors and BROWSER page, on real preset and
// bank files in a temporary home.

#include "PresetBrowserFixture.h"

using rsq::test::PresetBrowserTest;
using rsq::test::PresetSpec;
using rsq::presets::PresetRecord;

namespace
{
// Written in this order, these presets get cutoffs 600, 700 and 800.
const PresetSpec bravoPresets[] = { { "Bravo Bass", "Bass" }, { "Bravo Pad", "Pad" }, { "Bravo Pluck", "Pluck" } };
} // namespace

TEST_F (PresetBrowserTest, BrowserPageStartsWithEmptyRowsAndFillsThemFromTheFactoryBank)
{
    open();
    auto p = probe();
    const auto& rows = p.browserRows();
    // Row 11 has a rating combo, so there are at least twelve rows. An empty row shows a dash.
    ASSERT_NE (rows[11].ratingCombo, nullptr);
    EXPECT_EQ (rows[11].ratingCombo->getText(), "-");
    // There are 28 category buttons, but only the first eleven have names; button 11 is blank.
    EXPECT_EQ (p.browserCategoryButtons().size(), 28u);
    EXPECT_EQ (p.bankCombo()->getText(), "Init");
    EXPECT_EQ (p.currentCategoryFilter(), "Init");
    // The Init category holds the Init preset alone: one row, the rest empty.
    EXPECT_EQ (rows[0].nameButton->getButtonText(), processor->presetManager.factory.presets[0].name);
    EXPECT_EQ (rows[1].nameButton->getButtonText(), "-");
    EXPECT_FALSE (rows[1].nameButton->isEnabled());
    EXPECT_EQ (p.browserCategoryButtons()[0]->getButtonText(), "Init");
    EXPECT_EQ (p.browserCategoryButtons()[10]->getButtonText(), "Stab / Chord Hit");
    EXPECT_EQ (p.browserCategoryButtons()[11]->getButtonText(), "");
}

TEST_F (PresetBrowserTest, ChoosingTheSecondOfThreeBanksInTheBrowserLoadsItsFirstPreset)
{
    writeBank ("Alpha", { { "Alpha Lead", "Lead" } });
    writeBank ("Bravo", { bravoPresets[0], bravoPresets[1], bravoPresets[2] });
    writeBank ("Charlie", { { "Charlie Keys", "Keys / Chords" } });
    open();
    auto p = probe();
    p.selectPage (3);
    // Bank items 1 and 2 are Init and User. Expansion banks follow in name order, so Bravo, the
    // second bank, is item 4.
    choose (p.browserBankCombo(), 4);

    EXPECT_EQ (p.bankCombo()->getSelectedId(), 4);
    EXPECT_EQ (p.bankCombo()->getText(), "Bravo.qel");
    EXPECT_EQ (value ("preset_bank"), 1.0f);
    // Bravo's categories in list order: Pluck, Pad, Bass.
    expectCategoryEverywhere ("Pluck");
    EXPECT_EQ (status(), "Expansion preset loaded: Bravo Pluck");
    // 800 is the third cutoff written to Bravo, which confirms that Bravo Pluck was loaded.
    EXPECT_NEAR (value ("filter_cutoff"), 800.0f, 1.0f);
    EXPECT_EQ (p.selectedExpansionBankName(), "Bravo.qel");
    EXPECT_EQ (processor->getPresetUiState().expansionBankName, "Bravo.qel");
    EXPECT_EQ (processor->getPresetUiState().bankSelectorId, 4);
}

TEST_F (PresetBrowserTest, CategoryChoicesAndLoadsKeepPresetCategoryAndBothCombosOnOneCategory)
{
    writeBank ("Bravo", { bravoPresets[0], bravoPresets[1], bravoPresets[2] });
    open();
    auto p = probe();

    const auto checkEveryCategory = [&] (const char* bankLabel)
    {
        SCOPED_TRACE (bankLabel);
        for (int page : { 0, 3 })
        {
            p.selectPage (page);
            auto* combo = page == 3 ? p.browserCategoryCombo() : p.categoryCombo();
            // The shown category comes last, so that every choice is a change.
            const int n = combo->getNumItems();
            for (int k = 1; k <= n; ++k)
            {
                // k runs 1..n, so i takes 1, 2, ..., n-1 and then 0. With 11 items, item 0 is
                // chosen last.
                const int i = k % n;
                const auto category = combo->getItemText (i);
                choose (combo, combo->getItemId (i));
                expectCategoryEverywhere (category);
                // Passes either when the preset key names the category or when an expansion bank
                // is selected.
                EXPECT_TRUE (p.currentPresetKey().category == category || p.selectedExpansionBankName().isNotEmpty())
                    << category << " page " << page << " key " << p.currentPresetKey().category;
                // Loading the category's first preset again from its row changes nothing.
                probe().browserRows()[0].nameButton->onClick();
                expectCategoryEverywhere (category);
            }
        }
    };

    checkEveryCategory ("factory");
    // The factory bank lists eleven categories, and Bravo lists three.
    EXPECT_EQ (p.categoryCombo()->getNumItems(), 11);

    p.selectPage (0);
    // Item 3 is Bravo, the only expansion bank.
    choose (p.bankCombo(), 3);
    ASSERT_EQ (p.bankCombo()->getText(), "Bravo.qel");
    checkEveryCategory ("expansion");
    EXPECT_EQ (p.categoryCombo()->getNumItems(), 3);
}

TEST_F (PresetBrowserTest, PreviousAndNextContinueIntoTheNeighbouringCategory)
{
    writeUser ({ "Ay", "User" });
    writeUser ({ "Bee", "User" });
    open();
    auto p = probe();
    auto* presetsBox = p.presetCombo();
    // Reads the last item's ID at call time, because the list changes with each category.
    const auto lastItem = [presetsBox] { return presetsBox->getItemId (presetsBox->getNumItems() - 1); };

    choose (p.categoryCombo(), categoryIndex ("Lead") + 1);
    // Selecting without notification moves to the last item without loading it, so Next starts
    // from the end of the list.
    presetsBox->setSelectedId (lastItem(), juce::dontSendNotification);
    p.nextPresetButton()->onClick();
    // Next from the end of Lead goes on to the first preset of Pluck.
    EXPECT_EQ (p.currentCategoryFilter(), "Pluck");
    EXPECT_EQ (presetsBox->getSelectedId(), presetsBox->getItemId (0));
    EXPECT_EQ (p.currentPresetKey().category, "Pluck");
    EXPECT_EQ (status(), "Preset loaded: " + p.currentPresetKey().name);

    // Init is the first category, so Previous from its first item wraps to the last preset of Stab
    // / Chord Hit, the last named category.
    choose (p.categoryCombo(), categoryIndex ("Init") + 1);
    p.previousPresetButton()->onClick();
    EXPECT_EQ (p.currentCategoryFilter(), "Stab / Chord Hit");
    EXPECT_EQ (presetsBox->getSelectedId(), lastItem());
    EXPECT_EQ (p.currentPresetKey().category, "Stab / Chord Hit");

    // The User bank has one category: its list wraps within itself.
    choose (p.bankCombo(), 2);
    ASSERT_EQ (presetsBox->getNumItems(), 2);
    presetsBox->setSelectedId (lastItem(), juce::dontSendNotification);
    p.nextPresetButton()->onClick();
    EXPECT_EQ (presetsBox->getText(), "Ay");
    EXPECT_EQ (status(), "Preset loaded: Ay");
}

TEST_F (PresetBrowserTest, StartUpRestoresTheStoredSelectionAndLoadsNothing)
{
    writeBank ("Bravo", { bravoPresets[0], bravoPresets[1], bravoPresets[2] });
    writeUser ({ "Ay", "User" });
    struct Case
    {
        // Each case stores a bank selector ID, a preset index, a category and an expansion bank
        // name, then expects the bank, category and preset that are shown.
        PresetUiState stored;
        int bankId;
        const char* category;
        const char* preset;
    };
    // clang-format off
    const Case cases[] = {
        { { 1, 7, "Lead", "" },              1, "Lead",  nullptr },
        { { 3, 0, "Bass", "Bravo.qel" },     3, "Bass",  "Bravo Bass" },
        { { 3, 0, "Bass", "Vanished.qel" },  2, "User",  "Ay" },   // a vanished bank opens on User
        { { 9, 0, "Lead", "" },              3, "Pluck", "Bravo Pluck" }, // ids past the list: the last bank
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.category + " " + c.stored.expansionBankName);
        open (&c.stored);
        auto p = probe();
        const float cutoffBefore = value ("filter_cutoff");
        EXPECT_EQ (p.bankCombo()->getSelectedId(), c.bankId);
        EXPECT_EQ (p.browserBankCombo()->getSelectedId(), c.bankId);
        EXPECT_EQ (p.categoryCombo()->getText(), c.category);
        if (c.preset != nullptr)
            EXPECT_EQ (p.presetCombo()->getText(), c.preset);
        else
            EXPECT_EQ (p.presetCombo()->getSelectedId(), 8);
        EXPECT_EQ (value ("filter_cutoff"), cutoffBefore);
        EXPECT_EQ (processor->getPresetUiState().bankSelectorId, c.bankId);
        // The editor is dropped before the next case; open then builds a new processor and editor.
        editor.reset();
    }
}

TEST_F (PresetBrowserTest, TheSelectedBankIsFollowedByNameWhenBanksBeforeItComeAndGo)
{
    writeBank ("Alpha", { { "Alpha Lead", "Lead" } });
    writeBank ("Bravo", { bravoPresets[0], bravoPresets[1], bravoPresets[2] });
    open();
    auto p = probe();
    choose (p.bankCombo(), 4);
    ASSERT_EQ (p.bankCombo()->getText(), "Bravo.qel");

    ASSERT_TRUE (expansions().getChildFile ("Alpha.qel").deleteFile());
    p.refreshPresetSelectors();
    // Deleting Alpha moves Bravo from item 4 to item 3. The selection follows it by name.
    EXPECT_EQ (p.bankCombo()->getSelectedId(), 3);
    EXPECT_EQ (p.bankCombo()->getText(), "Bravo.qel");
    EXPECT_EQ (p.selectedExpansionBankName(), "Bravo.qel");

    // Aardvark and Abacus sort before Bravo, which moves it to item 5.
    writeBank ("Aardvark", { { "Aardvark Pad", "Pad" } });
    writeBank ("Abacus", { { "Abacus Pad", "Pad" } });
    p.refreshPresetSelectors();
    EXPECT_EQ (p.bankCombo()->getSelectedId(), 5);
    EXPECT_EQ (p.browserBankCombo()->getText(), "Bravo.qel");
    EXPECT_EQ (p.presetCombo()->getText(), "Bravo Pluck");
}

TEST_F (PresetBrowserTest, AUserPresetMovedByARescanIsReselectedByNameAndCategory)
{
    writeUser ({ "Bee", "User" });
    writeUser ({ "Cee", "User" });
    open();
    auto p = probe();
    choose (p.bankCombo(), 2);
    p.presetCombo()->setSelectedId (2, juce::dontSendNotification);
    // The first argument picks the bank (0 factory, 1 user). Index 1 among Bee and Cee loads Cee.
    p.loadPreset (1, 1);
    ASSERT_EQ (p.presetCombo()->getText(), "Cee");

    writeUser ({ "Ay", "User" });
    p.refreshPresetSelectors();
    // Ay sorts first after the rescan, so Cee moves to item 3 and stays selected.
    EXPECT_EQ (p.presetCombo()->getSelectedId(), 3);
    EXPECT_EQ (p.presetCombo()->getText(), "Cee");
}

TEST_F (PresetBrowserTest, AVanishedBankOnLoadFallsBackToInitAndLeavesTheSoundAlone)
{
    writeBank ("Bravo", { bravoPresets[0], bravoPresets[1], bravoPresets[2] });
    open();
    auto p = probe();
    choose (p.bankCombo(), 3);
    // Snapshot of every parameter. A load from a missing bank must leave it unchanged.
    const auto before = processor->parameters.copyState().toXmlString();

    ASSERT_TRUE (expansions().getChildFile ("Bravo.qel").deleteFile());
    // The file was deleted after Bravo was chosen, so the selector still holds a bank that no
    // longer exists.
    p.loadExpansionPreset (0, 1);
    EXPECT_EQ (status(), "Expansion bank missing: Bravo.qel");
    EXPECT_EQ (p.bankCombo()->getText(), "Init");
    EXPECT_EQ (p.browserBankCombo()->getText(), "Init");
    EXPECT_EQ (p.selectedExpansionBankName(), "");
    EXPECT_EQ (processor->parameters.copyState().toXmlString(), before);
}

TEST_F (PresetBrowserTest, LoadStatusesAndTheInitPatch)
{
    // Strange carries an ID that no parameter has. It still loads, with a status that says so.
    PresetRecord strange = PresetBrowserTest::record ({ "Strange", "User" }, 900.0f);
    strange.setParameter ("no_such_parameter", 1.0f);
    juce::String error;
    ASSERT_TRUE (rsq::presets::savePresetFile (strange, presets().getChildFile ("User/Strange.rsqpreset"), error));
    writeUser ({ "Ay", "User" }, 1500.0f);
    open();
    auto p = probe();

    // User presets sort by name, so index 0 is Ay and index 1 is Strange.
    p.loadPreset (1, 0);
    EXPECT_EQ (status(), "Preset loaded: Ay");
    p.loadPreset (1, 1);
    EXPECT_EQ (status(), "Preset loaded with unknown parameter IDs");
    EXPECT_NEAR (value ("filter_cutoff"), 900.0f, 1.0f);
    EXPECT_EQ (p.currentPresetKey().name, "Ay");
    // Index 7 is past the two user presets. The load is refused and the cutoff stays at 900.
    p.loadPreset (1, 7);
    EXPECT_EQ (status(), "Preset index out of range");
    EXPECT_NEAR (value ("filter_cutoff"), 900.0f, 1.0f);

    // Factory index 0 is the Init patch; loading it stores the Init category.
    p.loadPreset (0, 0);
    EXPECT_EQ (status(), "Initialized to flat OSC A Saw");
    EXPECT_EQ (processor->getPresetUiState().category, "Init");
}

TEST_F (PresetBrowserTest, TheListScrollsSortsAndClampsItsScrollPosition)
{
    std::vector<juce::String> names;
    std::vector<PresetSpec> pads;
    for (int i = 0; i < 20; ++i)
        names.push_back (juce::String::formatted ("Pad %02d", i));
    for (int i = 0; i < 20; ++i)
        pads.push_back ({ names[(size_t) i].toRawUTF8(), "Pad", i == 3 || i == 7, i % 2 == 1 });
    // Rewrites Big.qel with the first padCount pads and three bass presets, so the Pad list can
    // shrink while Bass stays.
    const auto writeBig = [&] (size_t padCount)
    {
        rsq::presets::BankRecord bank;
        bank.id = "big";
        bank.name = "Big";
        for (size_t i = 0; i < padCount; ++i)
            bank.presets.push_back (record (pads[i], 1000.0f));
        for (const auto* name : { "Bass A", "Bass B", "Bass C" })
            bank.presets.push_back (record ({ name, "Bass" }, 1000.0f));
        juce::String error;
        ASSERT_TRUE (bank.writeToFile (expansions().getChildFile ("Big.qel"), error)) << error;
    };
    writeBig (20);
    open();
    auto p = probe();
    p.selectPage (3);
    // Big is the only expansion bank, so it is item 3; its list opens on Pad.
    choose (p.browserBankCombo(), 3);
    ASSERT_EQ (p.currentCategoryFilter(), "Pad");

    auto* scroll = p.browserScrollSlider();
    // Twenty pads in twelve rows give a scroll range of 8. The slider starts at its maximum, which
    // puts row 0 at the top. Value 0 puts row 8 first, so the first row is 8 minus the value.
    EXPECT_EQ (scroll->getMaximum(), 8.0);
    EXPECT_EQ (scroll->getValue(), 8.0);
    EXPECT_TRUE (scroll->isVisible());
    scroll->setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (p.browserFirstVisibleRow(), 8);
    EXPECT_EQ (rowNames()[0], "Pad 08");
    EXPECT_EQ (rowNames()[11], "Pad 19");

    choose (p.browserSortCombo(), 5); // Rating
    choose (p.browserOrderCombo(), 2); // descending
    EXPECT_EQ (p.browserFirstVisibleRow(), 0);
    // The favorites, 07 and 03, lead the descending rating order, and the rest follow by name from
    // 19 down. The sort change also returns the view to the top.
    EXPECT_EQ (rowNames().joinIntoString (","), "Pad 07,Pad 03,Pad 19,Pad 18,Pad 17,Pad 16,Pad 15,Pad 14,Pad 13,Pad 12,Pad 11,Pad 10");

    choose (p.browserSortCombo(), 4); // BPM
    choose (p.browserOrderCombo(), 1); // ascending
    juce::StringArray bpm;
    for (const auto& row : p.browserRows())
        bpm.add (row.bpmLabel->getText());
    // Ten even pads have no BPM sync, so ascending order shows ten No rows before the Yes rows,
    // starting at Pad 00.
    EXPECT_EQ (bpm.joinIntoString (","), "No,No,No,No,No,No,No,No,No,No,Yes,Yes");
    EXPECT_EQ (rowNames()[0], "Pad 00");

    // Scrolled to the end, the list shrinks under it: the next refresh clamps to the top.
    scroll->setValue (0.0, juce::sendNotificationSync);
    writeBig (3);
    p.refreshPresetSelectors();
    EXPECT_EQ (p.browserFirstVisibleRow(), 0);
    // Three pads fit in twelve rows, so the scroll slider is hidden.
    EXPECT_EQ (rowNames().size(), 3);
    EXPECT_FALSE (scroll->isVisible());

    // Choosing the Bass category in the browser loads its first preset.
    p.selectBrowserCategory ("Bass");
    EXPECT_EQ (rowNames().joinIntoString (","), "Bass A,Bass B,Bass C");
    EXPECT_EQ (status(), "Expansion preset loaded: Bass A");
}

TEST_F (PresetBrowserTest, PresetActionButtonsFollowTheSelectedBank)
{
    writeBank ("Bravo", { bravoPresets[0] });
    open();
    auto p = probe();
    // The three action buttons are checked together: enabled means all three are on, disabled
    // means all three are off.
    const auto enabled = [&p]
    {
        const auto buttons = p.presetActionButtons();
        return buttons[0]->isEnabled() && buttons[1]->isEnabled() && buttons[2]->isEnabled();
    };
    const auto disabled = [&p]
    {
        const auto buttons = p.presetActionButtons();
        return ! buttons[0]->isEnabled() && ! buttons[1]->isEnabled() && ! buttons[2]->isEnabled();
    };

    EXPECT_TRUE (enabled()) << "factory bank";
    choose (p.bankCombo(), 2);
    EXPECT_TRUE (disabled()) << "empty user bank";
    writeUser ({ "Ay", "User" });
    p.refreshPresetSelectors();
    EXPECT_TRUE (enabled()) << "user bank with a preset";
    choose (p.bankCombo(), 3);
    EXPECT_TRUE (enabled()) << "expansion bank";
    choose (p.bankCombo(), 1);
    // The factory list is cut to one preset and the selectors refreshed, so the buttons also turn
    // off for a one-preset factory bank.
    processor->presetManager.factory.presets.resize (1);
    p.refreshPresetSelectors();
    EXPECT_TRUE (disabled()) << "factory bank of one preset";
}

TEST_F (PresetBrowserTest, EachEditAndEachLoadIsOneNamedUndoStep)
{
    open();
    auto p = probe();
    processor->parameters.copyState();
    // History is cleared so that only the steps below can be undone.
    processor->undoManager.clearUndoHistory();

    // Finds an editor child slider by component ID and throws, so a missing knob fails the test.
    const auto knobFor = [this] (const juce::String& id)
    {
        for (auto* child : editor->getChildren())
            if (child->getComponentID() == id)
                if (auto* slider = dynamic_cast<juce::Slider*> (child))
                    return slider;
        throw std::runtime_error ("no knob " + id.toStdString());
    };

    auto* cutoff = knobFor ("filter_cutoff");
    auto* resonance = knobFor ("filter_resonance");
    const auto cutoffName = processor->parameters.getParameter ("filter_cutoff")->getName (64);
    const auto resonanceName = processor->parameters.getParameter ("filter_resonance")->getName (64);
    const float cutoff0 = value ("filter_cutoff"), resonance0 = value ("filter_resonance");

    // A drag: the gesture starts, the value moves, the gesture ends.
    const auto gesture = [] (juce::Slider* knob, double to)
    {
        const auto now = juce::Time::getCurrentTime();
        // A left-button event on the knob serves for both down and up around a synchronous value
        // change, so the edit is framed as one gesture.
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f },
                                      juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, knob, knob, now, { 10.0f, 10.0f }, now, 1, false);
        knob->mouseDown (event);
        knob->setValue (to, juce::sendNotificationSync);
        knob->mouseUp (event);
    };
    cutoff->setBounds (0, 0, 60, 60);
    resonance->setBounds (0, 0, 60, 60);
    // 0.8 and 0.7 of each range move the values away from their start, which the asserts below
    // confirm.
    gesture (cutoff, cutoff->proportionOfLengthToValue (0.8));
    gesture (resonance, resonance->proportionOfLengthToValue (0.7));
    const float cutoff1 = value ("filter_cutoff"), resonance1 = value ("filter_resonance");
    ASSERT_NE (cutoff1, cutoff0);
    ASSERT_NE (resonance1, resonance0);

    // Taken before the load, for its name in the undo status.
    const auto* loaded = processor->presetManager.presetAt (false, 5);
    p.loadPreset (0, 5);
    const float cutoff2 = value ("filter_cutoff");

    // Undo runs newest first: the load, then resonance, then cutoff, each under its own name.
    // Undoing the load restores both values that the edits set.
    p.undo();
    EXPECT_EQ (status(), "Undo: Load preset: " + loaded->name);
    EXPECT_EQ (value ("filter_cutoff"), cutoff1);
    EXPECT_EQ (value ("filter_resonance"), resonance1);
    EXPECT_TRUE (p.redoButton()->isEnabled());
    p.undo();
    EXPECT_EQ (status(), "Undo: " + resonanceName);
    EXPECT_EQ (value ("filter_resonance"), resonance0);
    EXPECT_EQ (value ("filter_cutoff"), cutoff1);
    p.undo();
    EXPECT_EQ (status(), "Undo: " + cutoffName);
    EXPECT_EQ (value ("filter_cutoff"), cutoff0);
    p.undo();
    EXPECT_EQ (status(), "Nothing to undo");
    EXPECT_FALSE (p.undoButton()->isEnabled());

    // Three redos replay cutoff, resonance and the load, ending on the load's name and cutoff.
    for (int i = 0; i < 3; ++i)
        p.redo();
    EXPECT_EQ (status(), "Redo: Load preset: " + loaded->name);
    EXPECT_EQ (value ("filter_cutoff"), cutoff2);
    p.redo();
    EXPECT_EQ (status(), "Nothing to redo");
}

TEST_F (PresetBrowserTest, TheSlotFillAfterALoadIsPartOfTheLoadsUndoStep)
{
    auto slotPreset = PresetBrowserTest::record ({ "Slot", "User" }, 1200.0f);
    // Slot 1 has a type but zero mix and no route to the master. After the load, the fill makes it
    // audible.
    slotPreset.setParameter ("fx1_type", 1.0f);
    slotPreset.setParameter ("fx1_mix", 0.0f);
    slotPreset.setParameter ("fx1_to_master", 0.0f);
    juce::String error;
    ASSERT_TRUE (rsq::presets::savePresetFile (slotPreset, presets().getChildFile ("User/Slot.rsqpreset"), error));
    open();
    auto p = probe();
    processor->parameters.copyState();
    processor->undoManager.clearUndoHistory();
    const auto before = processor->parameters.copyState().toXmlString();

    p.loadPreset (1, 0);
    ASSERT_EQ (value ("fx1_to_master"), 1.0f) << "the fill makes the typed slot audible";
    // One undo reverts both the load and the fill, which returns the state to the snapshot taken
    // before.
    p.undo();
    EXPECT_EQ (status(), "Undo: Load preset: Slot");
    EXPECT_EQ (processor->parameters.copyState().toXmlString(), before);
    p.undo();
    EXPECT_EQ (status(), "Nothing to undo");
}

TEST_F (PresetBrowserTest, EveryActionUndoesAsOneNamedStepBackToTheStart)
{
    open();
    auto p = probe();
    processor->parameters.copyState();
    processor->undoManager.clearUndoHistory();
    const auto start = processor->parameters.copyState().toXmlString();
    const auto nameOf = [this] (const char* id) { return processor->parameters.getParameter (id)->getName (64); };

    // Each action adds the undo name it should leave behind.
    juce::StringArray steps;
    editor->stepFilterType (+1);
    steps.add (nameOf ("filter_type"));
    p.lfoQuickTargetCombo()->handlePopupResult (5);
    steps.add ("Quick route: LFO A");
    editor->applyDelayFxPreset (3);
    steps.add ("Effect preset");
    // Choosing a category loads a preset, named from the preset combo after the load.
    choose (p.categoryCombo(), categoryIndex ("Bass") + 1);
    steps.add ("Load preset: " + p.presetCombo()->getText());
    p.nextPresetButton()->onClick();
    steps.add ("Load preset: " + p.presetCombo()->getText());

    // Counts down from the last step to 0, the order in which undo unwinds.
    for (int i = steps.size(); --i >= 0;)
    {
        p.undo();
        EXPECT_EQ (status(), "Undo: " + steps[i]);
    }
    p.undo();
    EXPECT_EQ (status(), "Nothing to undo");
    // With every step undone, the full state matches the start.
    EXPECT_EQ (processor->parameters.copyState().toXmlString(), start);
}
