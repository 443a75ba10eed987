/*
 * Tests QelComboBox's popup menus and the properties that shape them: hidden item IDs, how None
 * and Lite item texts are recognised, the grouped quality layout, the modulation menus, the
 * caption mark and the flag set during a popup choice. flatten turns a built PopupMenu into a list
 * of leaf entries, recording each entry's kind, ID, text, enabled state and tick. addItems numbers
 * the texts from 1 in order, so the expected IDs can be read straight from the lists.
 */
#include "GuiRender.h"

#include "gui/QelComboBox.h"
#include "processor/ChoiceLists.h"

#include <gtest/gtest.h>

using namespace rsq::gui;
using namespace rsq::gui::testing;

namespace
{
struct MenuEntry
{
    juce::String kind; // "item", "separator" or "header"
    int id;
    juce::String text;
    bool enabled, ticked;
};

// Submenu parent items are skipped, so a recursive walk lists only the selectable leaves, the
// separators and the headers.
std::vector<MenuEntry> flatten (const juce::PopupMenu& menu, bool recursive)
{
    std::vector<MenuEntry> entries;
    juce::PopupMenu::MenuItemIterator it (menu, recursive);
    while (it.next())
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            continue;
        const juce::String kind = item.isSeparator ? "separator" : (item.isSectionHeader ? "header" : "item");
        entries.push_back ({ kind, item.itemID, item.text, item.isEnabled, item.isTicked });
    }
    return entries;
}

// IDs start at 1 and go up in list order, matching the 1-based IDs the tests check.
void addItems (QelComboBox& box, std::initializer_list<const char*> texts)
{
    int id = 1;
    for (auto* text : texts)
        box.addItem (text, id++);
}
} // namespace

TEST (QelComboBox, HiddenIdsSplitAtCommasAndSemicolons)
{
    QelComboBox box;
    // Both commas and semicolons split the list. Spaces and empty pieces are ignored, so only 3, 5
    // and 7 are hidden.
    box.getProperties().set ("hiddenPopupItemIds", "3; ,5,,7");
    for (int id = 1; id <= 9; ++id)
        EXPECT_EQ (box.isPopupItemHidden (id), id == 3 || id == 5 || id == 7) << id;

    // A token such as "x2" does not hide 2, and the valid tokens 11 and 23 are still hidden after
    // the bad ones.
    box.getProperties().set ("hiddenPopupItemIds", "11,x2, -4 ,23");
    EXPECT_TRUE (box.isPopupItemHidden (11));
    EXPECT_TRUE (box.isPopupItemHidden (23));
    EXPECT_FALSE (box.isPopupItemHidden (2));

    box.getProperties().remove ("hiddenPopupItemIds");
    EXPECT_FALSE (box.isPopupItemHidden (3));
}

TEST (QelComboBox, NoneAndLiteTexts)
{
    // clang-format off
    const std::tuple<const char*, bool, bool> cases[] {
        { "None",                 true,  false },
        { "  None ",              true,  false },
        { "none",                 false, false },
        { "None Lite",            false, true },
        { "MG Ladder 24 Lite",    false, true },
        { "MG Ladder 24 LITE  ",  false, true },
        { "MG Ladder 24",         false, false },
        { "Satellite",            false, false },
    };
    // clang-format on
    for (auto [text, none, lite] : cases)
    {
        // None must match exactly in case, with surrounding spaces ignored. Lite is a trailing
        // word in any case, so "Satellite" does not count.
        EXPECT_EQ (QelComboBox::isNoneItemText (text), none) << text;
        EXPECT_EQ (QelComboBox::isLiteItemText (text), lite) << text;
    }
}

TEST (QelComboBox, GroupedPopupListsNoneThenRichThenLite)
{
    QelComboBox box;
    box.getProperties().set ("groupFilterPopupByQuality", true);
    addItems (box, { "None", "MG Ladder 24", "MG Ladder 24 Lite", "Warm SVF 6" });
    // Selecting ID 4 ticks "Warm SVF 6" in the Rich group.
    box.setSelectedId (4, juce::dontSendNotification);

    const auto entries = flatten (box.buildPopupMenu(), false);
    // clang-format off
    const std::vector<std::tuple<const char*, int, const char*, bool>> expected {
        { "item", 1, "None", false }, { "separator", 0, "", false },
        { "header", 0, "Rich", false }, { "item", 2, "MG Ladder 24", false }, { "item", 4, "Warm SVF 6", true },
        { "header", 0, "Lite", false }, { "item", 3, "MG Ladder 24 Lite", false },
    };
    // clang-format on
    ASSERT_EQ (entries.size(), expected.size());
    // Each entry must match in kind, ID, text and tick, and appear in the same order.
    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto [kind, id, text, ticked] = expected[i];
        EXPECT_EQ (entries[i].kind, kind) << i;
        EXPECT_EQ (entries[i].id, id) << i;
        EXPECT_EQ (entries[i].text, text) << i;
        EXPECT_EQ (entries[i].ticked, ticked) << i;
    }

    // No Lite item: no Lite header. Hidden items leave the popup, not the box.
    box.getProperties().set ("hiddenPopupItemIds", "3");
    // With item 3 hidden, five entries remain: None, the separator, the Rich header and the two
    // Rich items.
    const auto withoutLite = flatten (box.buildPopupMenu(), false);
    EXPECT_EQ (withoutLite.size(), 5u);
    EXPECT_EQ (withoutLite.back().text, "Warm SVF 6");
    EXPECT_EQ (box.getNumItems(), 4);
}

TEST (QelComboBox, PlainPopupTicksTheSelectionAndEmptyPopupsOpenNothing)
{
    QelComboBox box;
    addItems (box, { "Eco", "Normal", "Rich" });
    box.setSelectedId (2, juce::dontSendNotification);
    const auto entries = flatten (box.buildPopupMenu(), false);
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_TRUE (entries[1].ticked);
    EXPECT_FALSE (entries[0].ticked || entries[2].ticked);

    // With every item hidden, the menu is empty and showPopup opens nothing.
    box.getProperties().set ("hiddenPopupItemIds", "1,2;3");
    EXPECT_EQ (box.buildPopupMenu().getNumItems(), 0);
    box.showPopup();
    EXPECT_FALSE (box.isPopupOpen());

    // An unknown popup type (case differs) opens nothing either.
    box.getProperties().remove ("hiddenPopupItemIds");
    // The type name is matched with case, so "ModSource" is unknown and gives an empty menu.
    box.getProperties().set ("hierarchicalPopupType", "ModSource");
    EXPECT_EQ (box.buildPopupMenu().getNumItems(), 0);
    box.showPopup();
    EXPECT_FALSE (box.isPopupOpen());
}

TEST (QelComboBox, ModulationMenusMatchTheChoiceLists)
{
    struct Case
    {
        juce::PopupMenu menu;
        juce::StringArray choices;
        int offered;
        juce::StringArray disabled;
        int submenus;
    };
    // The source menu offers 22 leaves in 4 submenus. The target menu offers 68 leaves in 10
    // submenus, with the three random targets disabled.
    const Case cases[] {
        { QelComboBox::buildModSourceMenu(), rsq::params::modSourceChoices(), 22, {}, 4 },
        { QelComboBox::buildModTargetMenu(), rsq::params::modTargetChoices(), 68, { "Osc A Random", "Osc B Random", "Osc C Random" }, 10 },
    };
    for (const auto& c : cases)
    {
        // The recursive walk gathers the leaves from every submenu.
        const auto entries = flatten (c.menu, true);
        EXPECT_EQ ((int) entries.size(), c.offered);
        juce::StringArray disabled;
        int previousId = 0;
        for (const auto& entry : entries)
        {
            ASSERT_EQ (entry.kind, "item");
            ASSERT_GE (entry.id, 1);
            // Each item's ID minus one indexes the choice list, so the text must equal the choice
            // at that index. IDs must also rise through the menu.
            EXPECT_EQ (entry.text, c.choices[entry.id - 1]) << entry.id;
            EXPECT_GT (entry.id, previousId);
            EXPECT_FALSE (entry.ticked);
            previousId = entry.id;
            if (! entry.enabled)
                disabled.add (entry.text);
        }
        EXPECT_EQ (disabled, c.disabled);

        int submenus = 0;
        juce::PopupMenu::MenuItemIterator top (c.menu, false);
        while (top.next())
            submenus += top.getItem().subMenu != nullptr ? 1 : 0;
        // Only the top level is walked here, counting the entries that open a submenu.
        EXPECT_EQ (submenus, c.submenus);
    }
    // Sources only presets and automation set are not offered: macros and sequences.
    for (const auto& entry : flatten (QelComboBox::buildModSourceMenu(), true))
        EXPECT_FALSE (entry.text.startsWith ("Macro") || entry.text.startsWith ("Sequence")) << entry.text;
}

TEST (QelComboBox, CaptionSetsTheCaptionMark)
{
    QelComboBox plain;
    QelComboBox captioned ("Quality");
    // The caption mark is set only when a caption is passed to the constructor.
    EXPECT_FALSE ((bool) plain.getProperties()["qelHasCaption"]);
    EXPECT_TRUE ((bool) captioned.getProperties()["qelHasCaption"]);
    EXPECT_FALSE (plain.getWantsKeyboardFocus());
}

TEST (QelComboBox, OnlyAPopupChoiceCountsAsTheUsers)
{
    // Records the selected ID and whether the box says it is applying a popup choice, both read
    // during the change notification.
    struct Recorder final : juce::ComboBox::Listener
    {
        std::vector<std::pair<int, bool>> changes;
        void comboBoxChanged (juce::ComboBox* box) override
        {
            // The cast is valid because this listener is only added to a QelComboBox.
            changes.emplace_back (box->getSelectedId(), static_cast<QelComboBox*> (box)->isApplyingPopupChoice());
        }
    };
    QelComboBox box;
    addItems (box, { "Eco", "Normal", "Rich" });
    Recorder recorder;
    box.addListener (&recorder);

    box.setSelectedId (2, juce::sendNotificationSync); // code or an attachment
    box.handlePopupResult (3);                          // the user's choice
    box.handlePopupResult (0);                          // popup dismissed: no change
    box.setSelectedId (1, juce::sendNotificationSync);

    // Only the popup result 3 is flagged as the user's choice. The dismissed popup (result 0)
    // records no change.
    const std::vector<std::pair<int, bool>> expected { { 2, false }, { 3, true }, { 1, false } };
    EXPECT_EQ (recorder.changes, expected);
    // The flag is cleared again once the popup choice has been handled.
    EXPECT_FALSE (box.isApplyingPopupChoice());
    box.removeListener (&recorder);
}
