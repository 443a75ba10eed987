/*
 * Tests the widget factory that builds controls on a real processor's editor, and how
 * TileBackground draws itself. The fixture creates the processor, casts its created editor to the
 * concrete type and binds a WidgetFactory to that editor. Each make call adds a child to the
 * editor and tags it with the factory's current page and parameter. The tests check page tagging,
 * stacking order, parameter tags, button style variants and widgets that let clicks through. They
 * also compare rendered snapshots of TileBackground when disabled, highlighted or titled.
 */
#include "editor/FxDecorations.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "editor/WidgetFactory.h"
#include "gui/ControlRoles.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "tests/unit/gui/GuiRender.h"

#include <gtest/gtest.h>

using rsq::editor::WidgetFactory;
namespace buttonStyles = rsq::editor::buttonStyles;

namespace
{
// Members are built in declaration order: the processor before the editor it creates, and the
// editor before the factory that binds to it. Reordering them would bind to an object not yet
// constructed. Destruction runs in reverse, so the editor goes before its processor.
struct FactoryFixture : ::testing::Test
{
    RuvonaSovelQelAudioProcessor processor;
    // createEditor returns the base editor type, and the static_cast relies on this processor
    // creating the concrete editor.
    std::unique_ptr<RuvonaSovelQelAudioProcessorEditor> editor {
        static_cast<RuvonaSovelQelAudioProcessorEditor*> (processor.createEditor())
    };
    WidgetFactory make { *editor };
};
} // namespace

TEST_F (FactoryFixture, WidgetsJoinThePageBeingBuiltOnTop)
{
    // The page set on the factory before a make call is what the new widget carries as its
    // "pageID" property.
    make.page = "MOD";
    auto* combo = make.makeComboBox ("Src", { 10, 20, 30, 40 }, {}, {});
    EXPECT_EQ (combo->getProperties()["pageID"].toString(), "MOD");
    // Above every widget made before it (only the tooltip window stays on top).
    for (const auto& entry : editor->getChildren())
    {
        // Always-on-top children are stacked above the rest whatever their index, so only ordinary
        // children are compared. Each of them must sit below the new combo, which means the combo
        // was added last.
        if (entry != combo && ! entry->isAlwaysOnTop())
        {
            EXPECT_LT (editor->getIndexOfChildComponent (entry), editor->getIndexOfChildComponent (combo));
        }
    }
    EXPECT_FALSE (combo->getMouseClickGrabsKeyboardFocus());
    // An empty list: nothing selected, and no parameter tag for an empty id.
    EXPECT_EQ (combo->getSelectedId(), 0);
    EXPECT_FALSE (combo->getProperties().contains ("parameterID"));

    // At the editor's current size the layout maps design bounds onto themselves, so this shows
    // the factory stored the bounds it was given as the widget's design bounds.
    editor->applyScaledLayout();
    EXPECT_EQ (combo->getBounds(), juce::Rectangle<int> (10, 20, 30, 40));
}

TEST_F (FactoryFixture, ControlsCarryTheirParameterRoleAndDefault)
{
    // One default value, 0.8, sets the knob's value, its default and its double-click return
    // value. The parameter id also becomes the component ID and selects role 5.
    auto* knob = make.makeKnob ("Master", { 0, 0, 52, 66 }, "global_master_gain", 0.8);
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.8);
    EXPECT_DOUBLE_EQ (knob->getDefaultValue(), 0.8);
    EXPECT_DOUBLE_EQ (knob->getDoubleClickReturnValue(), 0.8);
    EXPECT_EQ (rsq::gui::getKnobRole (*knob), 5);
    EXPECT_EQ (knob->getComponentID(), "global_master_gain");

    // Items get ids counted from 1, so "Rich" at index 2 has id 3, and the first item starts
    // selected.
    auto* combo = make.makeComboBox ("CPU Lv", { 0, 0, 78, 28 }, "cpu_quality", { "Eco", "Normal", "Rich" });
    EXPECT_EQ (combo->getSelectedId(), 1);
    EXPECT_EQ (combo->getItemId (2), 3);
    EXPECT_EQ (combo->getProperties()["parameterID"].toString(), "cpu_quality");

    struct Case
    {
        int style;
        bool accent, danger;
    };
    // Each style constant must come back as the button's variant, with its accent and danger
    // flags. Accent and danger never go together in these cases.
    const Case cases[] = { { buttonStyles::plain, false, false },
                           { buttonStyles::accentToggle, true, false },
                           { buttonStyles::dangerToggle, false, true },
                           { buttonStyles::accentAction, true, false },
                           { buttonStyles::dangerAction, false, true } };
    for (const auto& c : cases)
    {
        // The last argument is true only for style value 1, and clicking toggles the state just
        // for that button.
        auto* button = make.makeButton ("B", { 0, 0, 10, 10 }, {}, c.style, c.style == 1);
        EXPECT_EQ (button->getVariant(), c.style);
        EXPECT_EQ (rsq::gui::isAccentButton (*button), c.accent) << c.style;
        EXPECT_EQ (rsq::gui::isDangerButton (*button), c.danger) << c.style;
        EXPECT_EQ (button->getClickingTogglesState(), c.style == 1);
    }

    // Passing true makes the tab start selected, and its text becomes its "viewID" property.
    auto* tab = make.makeTabButton ("MOD", { 0, 0, 10, 10 }, true);
    EXPECT_TRUE (tab->isSelected());
    EXPECT_EQ (tab->getProperties()["viewID"].toString(), "MOD");
}

TEST_F (FactoryFixture, TilesAndReadoutsLetClicksThrough)
{
    // Neither the tile nor the value readout takes clicks, for itself or for its children, so a
    // click falls through to whatever lies beneath. The tile is also flagged as display-only.
    auto* tile = make.makeTileBackground ("OSC", { 0, 0, 100, 40 }, false);
    auto* label = make.makeValueLabel ("1.50s", { 0, 0, 100, 40 }, {});
    EXPECT_TRUE (static_cast<bool> (tile->getProperties()["displayOnly"]));
    for (juce::Component* c : { (juce::Component*) tile, (juce::Component*) label })
    {
        bool self = true, children = true;
        c->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
    }
}

// The tile sits inside a parent so that disabling the parent alone shows the tile dimming with it.
// The three points sampled are the centre, a point near the bottom edge and a point near the
// top-left corner.
TEST (TileBackground, DimsWhenItOrItsParentIsDisabledAndLightsUpOnTheProperty)
{
    using rsq::gui::testing::snapshot;
    juce::Component parent;
    rsq::editor::TileBackground tile ("OSC A", false);
    parent.addAndMakeVisible (tile);
    tile.setBounds (0, 0, 120, 40);

    const auto enabled = snapshot (tile);
    EXPECT_FLOAT_EQ (tile.getEnabledAlpha(), 1.0f);
    parent.setEnabled (false);
    EXPECT_FLOAT_EQ (tile.getEnabledAlpha(), 0.42f);
    const auto disabled = snapshot (tile);
    // Shadow and body each drop to 0.42 of their alpha; composited, the tile keeps under half.
    for (const auto point : { juce::Point<int> (60, 20), juce::Point<int> (60, 37), juce::Point<int> (5, 5) })
    {
        // Alpha ratio of the same pixel disabled versus enabled. Because shadow and body are
        // composited, a single 0.42 factor per layer does not give exactly 0.42 overall, hence the
        // 0.38 to 0.5 band.
        const float ratio = disabled.getPixelAt (point.x, point.y).getFloatAlpha() / enabled.getPixelAt (point.x, point.y).getFloatAlpha();
        EXPECT_GT (ratio, 0.38f) << point.toString();
        EXPECT_LT (ratio, 0.5f) << point.toString();
    }
    parent.setEnabled (true);

    EXPECT_FALSE (tile.isHighlighted());
    // Setting the "activeTile" property alone highlights the tile, with no method call; its
    // rendering then differs from the unhighlighted snapshot.
    tile.getProperties().set ("activeTile", true);
    EXPECT_TRUE (tile.isHighlighted());
    EXPECT_FALSE (rsq::gui::testing::sameImage (snapshot (tile), enabled));
}

TEST (TileBackground, ATallTilesTitleStaysInItsTopBand)
{
    using rsq::gui::testing::snapshot;
    // Two tiles of the same size are rendered, one with a title and one without, so every pixel
    // that differs belongs to the title.
    rsq::editor::TileBackground titled ("COMMON TARGETS", true), plain ("", true);
    titled.setBounds (0, 0, 276, 104);
    plain.setBounds (0, 0, 276, 104);
    const auto withTitle = snapshot (titled);
    const auto without = snapshot (plain);

    // The last differing row found by the scan is the title's lowest row, and it must fall in rows
    // 1 to 25 of the 104-pixel-tall tile.
    int lowestTextRow = -1;
    for (int y = 0; y < withTitle.getHeight(); ++y)
        for (int x = 0; x < withTitle.getWidth(); ++x)
            if (withTitle.getPixelAt (x, y) != without.getPixelAt (x, y))
                lowestTextRow = y;
    EXPECT_GT (lowestTextRow, 0);
    EXPECT_LT (lowestTextRow, 26);
}
