// The FX page: the rack column and the editor rows, which show the slots that hold an effect,
// three at a time, and must repaint nothing while the rack is unchanged.

#include "EditorProbe.h"

#include "editor/FxDecorations.h"
#include "gui/QelComboBox.h"
#include "tests/unit/gui/GuiRender.h"

#include <gtest/gtest.h>

using rsq::test::EditorOnProcessor;

namespace
{
// Page indices passed to selectPage.
constexpr int fxPage = 1;
constexpr int mainPage = 0;

// The editor on the real processor with the six slots' types set as a host or a preset would.
struct FxRack
{
    // The types and enabled flags are written first through the parameters, as a host would; then
    // the page is chosen; then updateFxEditorList builds the rows from those values.
    explicit FxRack (std::array<int, 6> types, bool onFxPage = true, bool on = true)
    {
        for (int n = 1; n <= 6; ++n)
        {
            set ("fx" + juce::String (n) + "_type", (float) types[(size_t) (n - 1)]);
            // on = false turns every slot off, for the dimmed-row test.
            set ("fx" + juce::String (n) + "_enabled", on ? 1.0f : 0.0f);
        }
        // onFxPage = false leaves the main page up, so the rows are built while hidden.
        e.editor->selectPage (onFxPage ? fxPage : mainPage);
        probe.updateFxEditorList();
    }

    void set (const juce::String& id, float plainValue)
    {
        // On an unknown id, ASSERT_NE returns from set at once, with a failure that names the id.
        auto* parameter = e.processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        // The plain value, such as a type number, is converted to the parameter's 0..1 range
        // first.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // Slots are numbered 1..6, and rows are stored from index 0.
    FxSlotRowWidgets& row (int slot) { return probe.fxRows()[(size_t) (slot - 1)]; }

    // The rows whose slot button shows, by slot number, top to bottom.
    std::vector<int> shownSlots()
    {
        // Putting the y first makes the sort order the rows by where they appear, not by slot
        // number.
        std::vector<std::pair<int, int>> byTop;
        for (int n = 1; n <= 6; ++n)
            if (row (n).slotButton->isVisible())
                byTop.push_back ({ row (n).slotButton->getY(), n });
        std::sort (byTop.begin(), byTop.end());
        std::vector<int> slots;
        for (const auto& shown : byTop)
            slots.push_back (shown.second);
        return slots;
    }

    // Counts the row's knobs that show; the count differs per effect type.
    int visibleKnobs (int slot)
    {
        int count = 0;
        for (auto* knob : row (slot).paramKnobs)
            count += knob->isVisible() ? 1 : 0;
        return count;
    }

    // e must be declared before probe, because members are built in declaration order and probe is
    // built from e.
    EditorOnProcessor e;
    rsq::editor::EditorProbe probe = e.probe();
};

// Every widget a row owns, each knob and delay toggle included, so that visibleCount can prove a
// row is fully hidden.
std::vector<juce::Component*> allWidgets (FxSlotRowWidgets& row)
{
    std::vector<juce::Component*> widgets { row.slotButton, row.enableButton, row.titleLabel, row.modeCombo,
                                            row.presetCombo, row.divider, row.separator, row.eqCurve,
                                            row.reverbSpace, row.saturatorCurve };
    widgets.insert (widgets.end(), row.paramKnobs.begin(), row.paramKnobs.end());
    widgets.insert (widgets.end(), row.delayButtons.begin(), row.delayButtons.end());
    return widgets;
}

int visibleCount (FxSlotRowWidgets& row)
{
    int count = 0;
    for (auto* widget : allWidgets (row))
        count += widget->isVisible() ? 1 : 0;
    return count;
}
} // namespace

TEST (FxPage, TheRackColumnListsSixSlotsAndTheKillState)
{
    // The kill flag is set before the editor exists, so the editor shows it from construction.
    RuvonaSovelQelAudioProcessor processor;
    processor.fxRackKilled = true;
    // createEditor returns the base editor type, and the cast reaches the plugin's own editor;
    // declared after the processor, the unique_ptr deletes the editor first.
    std::unique_ptr<RuvonaSovelQelAudioProcessorEditor> editor (
        static_cast<RuvonaSovelQelAudioProcessorEditor*> (processor.createEditor()));
    rsq::editor::EditorProbe probe { *editor };

    EXPECT_TRUE (probe.fxKillButton()->getToggleState());
    EXPECT_EQ (probe.fxKillButton()->getButtonText(), "FX KILLED");
    ASSERT_EQ (probe.fxSlotButtons().size(), 6u);
    for (int n = 1; n <= 6; ++n)
    {
        auto* button = probe.fxSlotButtons()[(size_t) (n - 1)];
        EXPECT_EQ (button->getButtonText(), "FX" + juce::String (n));
        // Each slot button carries a viewID property naming its slot.
        EXPECT_EQ (button->getProperties()["viewID"].toString(), "fxSlotSelect" + juce::String (n));
        auto* combo = probe.fxTypeCombos()[(size_t) (n - 1)];
        ASSERT_NE (combo, nullptr);
        EXPECT_EQ (combo->getProperties()["parameterID"].toString(), "fx" + juce::String (n) + "_type");
        // Nine items: None plus the eight types, 1 to 8, that the row-shape test covers.
        EXPECT_EQ (combo->getNumItems(), 9);
    }

    int tiles = 0, activeTiles = 0;
    // Counts only layout entries that are tile backgrounds on the FX page: six tiles, exactly one
    // of them highlighted, at fixed design bounds.
    for (const auto& entry : probe.layoutEntries())
        if (auto* tile = dynamic_cast<rsq::editor::TileBackground*> (entry.component);
            tile != nullptr && entry.component->getProperties()["pageID"] == "FX")
        {
            ++tiles;
            activeTiles += tile->isHighlighted() ? 1 : 0;
            if (tile->isHighlighted())
                EXPECT_EQ (entry.designBounds, juce::Rectangle<int> (20, 176, 224, 54));
        }
    EXPECT_EQ (tiles, 6);
    EXPECT_EQ (activeTiles, 1);

    // The rows' first layout, at the end of the construction, has moved it from where it was created.
    EXPECT_EQ (probe.fxListScrollSlider()->getBounds(), juce::Rectangle<int> (1408, 154, 8, 550));
    // Selecting the FX page lays the rows out again, and the slider must stay where the
    // construction's layout put it.
    editor->selectPage (fxPage);
    EXPECT_EQ (probe.fxListScrollSlider()->getBounds(), juce::Rectangle<int> (1408, 154, 8, 550));
}

TEST (FxPage, TypedSlotsAreListedInSlotOrderThreeRowsApart)
{
    // Type 0 (None) in slots 1, 3 and 5 leaves only slots 2, 4 and 6 listed, and the untyped rows
    // show no widget at all.
    FxRack rack ({ 0, 2, 0, 3, 0, 1 });
    EXPECT_EQ (rack.shownSlots(), (std::vector<int> { 2, 4, 6 }));
    for (int n : { 1, 3, 5 })
        EXPECT_EQ (visibleCount (rack.row (n)), 0) << n;

    struct Case
    {
        int slot, top;
        const char* title;
        bool separator;
    };
    // Rows start 190 px apart from y = 154; only rows after the first have a separator, whose top
    // is 14 px above the row.
    const Case cases[] = { { 2, 154, "FX2 / Reverb", false }, { 4, 344, "FX4 / Equalizer", true }, { 6, 534, "FX6 / Dual Delay", true } };
    for (const auto& c : cases)
    {
        auto& row = rack.row (c.slot);
        // The slot and enable buttons sit 6 px below the row's top.
        EXPECT_EQ (row.slotButton->getBounds(), juce::Rectangle<int> (296, c.top + 6, 44, 24)) << c.slot;
        EXPECT_EQ (row.enableButton->getBounds(), juce::Rectangle<int> (346, c.top + 6, 42, 24)) << c.slot;
        EXPECT_EQ (row.titleLabel->getText(), c.title);
        EXPECT_EQ (row.separator->isVisible(), c.separator) << c.slot;
        if (c.separator)
            EXPECT_EQ (row.separator->getBounds(), juce::Rectangle<int> (296, c.top - 14, 1096, 18));
    }
    // Slot 1 is the selected slot; slot 2 is not.
    EXPECT_FALSE (rack.row (2).slotButton->getToggleState());
    EXPECT_FALSE (rack.row (2).titleLabel->isHighlighted());

    // Three listed slots fit the page, so the scroll slider is hidden and disabled.
    EXPECT_FALSE (rack.probe.fxListScrollSlider()->isVisible());
    EXPECT_FALSE (rack.probe.fxListScrollSlider()->isEnabled());
}

TEST (FxPage, TheListScrollsThroughMoreThanThreeTypedSlots)
{
    // Slots 1, 2, 4 and 5 are typed: four rows, one more than fit, so the first visible row can
    // only be 0 or 1.
    FxRack rack ({ 1, 1, 0, 2, 3, 0 });
    // An out-of-range first row is written straight into the probe, and the update clamps it to 1,
    // the last row from which three rows still fill the page.
    rack.probe.fxListFirstVisibleRow() = 5;
    rack.probe.updateFxEditorList();

    EXPECT_EQ (rack.probe.fxListFirstVisibleRow(), 1);
    EXPECT_EQ (rack.shownSlots(), (std::vector<int> { 2, 4, 5 }));
    auto* slider = rack.probe.fxListScrollSlider();
    // The slider runs 0..1 but reads 0 while the first row is 1: its value is the maximum minus
    // the first row, so the slider's top is the list's start.
    EXPECT_EQ (slider->getMinimum(), 0.0);
    EXPECT_EQ (slider->getMaximum(), 1.0);
    EXPECT_EQ (slider->getValue(), 0.0);
    EXPECT_TRUE (slider->isVisible() && slider->isEnabled());

    // The slider's top shows the first rows.
    slider->setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (rack.probe.fxListFirstVisibleRow(), 0);
    EXPECT_EQ (rack.shownSlots(), (std::vector<int> { 1, 2, 4 }));

    // Emptying the rack leaves nothing to show or scroll.
    for (int n = 1; n <= 6; ++n)
        rack.set ("fx" + juce::String (n) + "_type", 0.0f);
    // The type changes reach the rows only through this update.
    rack.probe.updateFxEditorList();
    EXPECT_TRUE (rack.shownSlots().empty());
    // With nothing listed, the maximum drops to 0 and the slider is hidden and disabled.
    EXPECT_EQ (slider->getMaximum(), 0.0);
    EXPECT_FALSE (slider->isVisible());
    EXPECT_FALSE (slider->isEnabled());
}

TEST (FxPage, EachTypeShowsItsOwnRowShape)
{
    struct Case
    {
        int type, knobs;
        bool mode, preset;
        int presetX;
        bool divider;
        int toggles;
        // Names the one picture a type shows, with "" meaning none.
        const char* picture; // "eq", "reverb", "saturator" or ""
    };
    // clang-format off
    const Case cases[] = {
        { 1, 13, true,  true,  826, true,  6, ""          },
        { 2, 12, true,  true,  638, false, 0, "reverb"    },
        { 3,  9, false, false,   0, false, 0, "eq"        },
        { 4,  9, true,  true,  638, false, 0, "saturator" },
        { 5,  7, true,  true,  638, false, 0, ""          },
        { 6,  7, false, false,   0, false, 0, ""          },
        { 7,  6, false, false,   0, false, 0, ""          },
        { 8,  8, false, false,   0, false, 0, ""          },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Tags every failure in this pass with the type under test.
        SCOPED_TRACE (c.type);
        // Slot 3 after slot 1's delay: the shape must not keep anything of the row's last type.
        FxRack rack ({ 1, 0, c.type, 0, 0, 0 });
        auto& row = rack.row (3);
        // The knobs that show per type, from 13 for type 1 down to 6 for type 7.
        EXPECT_EQ (rack.visibleKnobs (3), c.knobs);
        EXPECT_EQ (row.modeCombo->isVisible(), c.mode);
        EXPECT_EQ (row.presetCombo->isVisible(), c.preset);
        if (c.preset)
            EXPECT_EQ (row.presetCombo->getBounds(), juce::Rectangle<int> (c.presetX, 346, 182, 30));
        EXPECT_EQ (row.divider->isVisible(), c.divider);
        int toggles = 0;
        for (auto* toggle : row.delayButtons)
            toggles += toggle->isVisible() ? 1 : 0;
        EXPECT_EQ (toggles, c.toggles);
        EXPECT_EQ (row.eqCurve->isVisible(), juce::String (c.picture) == "eq");
        EXPECT_EQ (row.reverbSpace->isVisible(), juce::String (c.picture) == "reverb");
        EXPECT_EQ (row.saturatorCurve->isVisible(), juce::String (c.picture) == "saturator");
    }

    // Slots 1, 2 and 3 hold the equalizer, the reverb and the dual delay, at row tops 154, 344 and
    // 534.
    FxRack rack ({ 3, 2, 1, 0, 0, 0 });
    // The EQ picture gets 612 x 128, the row size the picture tests use.
    EXPECT_EQ (rack.row (1).eqCurve->getBounds(), juce::Rectangle<int> (746, 196, 612, 128));
    EXPECT_EQ (rack.row (2).reverbSpace->getBounds(), juce::Rectangle<int> (836, 394, 520, 112));
    EXPECT_EQ (rack.row (3).divider->getBounds(), juce::Rectangle<int> (778, 576, 8, 130));
    // The six delay toggles share one y, 112 px below the row's top, and run from x 456 to 976,
    // 104 px apart.
    EXPECT_EQ (rack.row (3).delayButtons[0]->getBounds(), juce::Rectangle<int> (456, 646, 50, 24));
    EXPECT_EQ (rack.row (3).delayButtons[5]->getBounds(), juce::Rectangle<int> (976, 646, 50, 24));
    // Knob 14 of the delay row is captioned "Filt L", while knob 9 falls back to a numbered
    // caption.
    EXPECT_EQ (rack.row (3).paramKnobs[13]->getBounds(), juce::Rectangle<int> (648, 582, 52, 56));
    EXPECT_EQ (rack.row (3).paramKnobs[13]->getCaption(), "Filt L");
    EXPECT_EQ (rack.row (3).paramKnobs[8]->getCaption(), "P9");
}

TEST (FxPage, AnOffSlotIsDimmedButKeepsItsKnobsAndSaturatorPicture)
{
    // A delay, an equalizer and a saturator in slots 1 to 3, all turned off.
    FxRack rack ({ 1, 3, 4, 0, 0, 0 }, true, false);
    auto& delay = rack.row (1);
    // The enable button stays usable at 0.55 alpha, so the slot can be turned back on.
    EXPECT_EQ (delay.enableButton->getButtonText(), "OFF");
    EXPECT_FALSE (delay.enableButton->getToggleState());
    EXPECT_NEAR (delay.enableButton->getAlpha(), 0.55f, 0.003f);
    EXPECT_TRUE (delay.enableButton->isEnabled());
    // Mode, preset and toggles drop to 0.45 alpha and are disabled.
    for (juce::Component* dimmed : { (juce::Component*) delay.modeCombo, (juce::Component*) delay.presetCombo,
                                     (juce::Component*) delay.delayButtons[0], (juce::Component*) delay.delayButtons[4] })
    {
        EXPECT_TRUE (dimmed->isVisible());
        EXPECT_NEAR (dimmed->getAlpha(), 0.45f, 0.003f);
        EXPECT_FALSE (dimmed->isEnabled());
    }
    // The knobs dim to 0.45 but stay enabled.
    EXPECT_NEAR (delay.paramKnobs[0]->getAlpha(), 0.45f, 0.003f);
    EXPECT_TRUE (delay.paramKnobs[0]->isEnabled());
    // The EQ picture is disabled while the saturator picture stays enabled.
    EXPECT_FALSE (rack.row (2).eqCurve->isEnabled());
    EXPECT_TRUE (rack.row (3).saturatorCurve->isEnabled());

    // The enable flag reaches the row only through the next update.
    rack.set ("fx1_enabled", 1.0f);
    rack.probe.updateFxEditorList();
    EXPECT_EQ (delay.enableButton->getButtonText(), "ON");
    EXPECT_FLOAT_EQ (delay.enableButton->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (delay.modeCombo->getAlpha(), 1.0f);
    EXPECT_TRUE (delay.modeCombo->isEnabled() && delay.delayButtons[0]->isEnabled());
}

TEST (FxPage, RowKnobsAndTogglesShowTheSlotsValues)
{
    FxRack rack ({ 1, 7, 0, 0, 0, 0 });
    // Slot 1 is a dual delay; param 09 packs both sides' sync flags, and 0 means neither side is
    // synced.
    rack.set ("fx1_param_09", 0.0f); // neither side synced
    rack.set ("fx1_param_02", 0.45f);
    rack.set ("fx1_param_10", 0.667f); // right dotted
    rack.set ("fx2_param_01", 0.5f);
    rack.probe.updateFxEditorList();

    const auto& delay = rack.row (1);
    // Unsynced, param 02 at 0.45 reads 120 ms, and its tooltip spells out the name with a spaced
    // unit.
    EXPECT_EQ (delay.paramKnobs[1]->getValueText(), "120ms");
    EXPECT_EQ (delay.paramKnobs[1]->getTooltip(), "Delay Time L: 120 ms");
    // Param 01 has no readout: empty text, and a tooltip of the name alone.
    EXPECT_EQ (delay.paramKnobs[0]->getValueText(), "");
    EXPECT_EQ (delay.paramKnobs[0]->getTooltip(), "Mix L");
    // Toggles 0 to 2 are the left sync, dotted and triplet, and 3 to 5 the right; param 10 at
    // 0.667 sets only the right dotted flag.
    EXPECT_FALSE (delay.delayButtons[0]->getToggleState());
    EXPECT_FALSE (delay.delayButtons[1]->getToggleState());
    EXPECT_TRUE (delay.delayButtons[4]->getToggleState());
    EXPECT_EQ (delay.delayButtons[4]->getTooltip(), "Delay Right Dotted");

    // 1 packs both sides synced, so the time knob shows a note value instead of milliseconds.
    rack.set ("fx1_param_09", 1.0f);
    rack.probe.updateFxEditorList();
    EXPECT_EQ (delay.paramKnobs[1]->getValueText(), "1/8");
    EXPECT_TRUE (delay.delayButtons[0]->getToggleState());

    // Slot 2 holds type 7, whose param 01 at 0.5 reads -18.0 dB.
    EXPECT_EQ (rack.row (2).paramKnobs[0]->getValueText(), "-18.0dB");
    EXPECT_EQ (rack.row (2).paramKnobs[0]->getTooltip(), "Compressor Threshold: -18.0 dB");

    // A slot that changes to a type without readouts drops them.
    rack.set ("fx2_type", 3.0f);
    // Type 3, the equalizer, has no readouts, so the previous texts must be cleared.
    rack.probe.updateFxEditorList();
    EXPECT_EQ (rack.row (2).paramKnobs[0]->getValueText(), "");
    EXPECT_EQ (rack.row (2).paramKnobs[0]->getTooltip(), "Low F");
}

TEST (FxPage, RowCombosKeepTheirItemsUntilTheTypeChanges)
{
    FxRack rack ({ 1, 0, 0, 0, 0, 0 });
    // Algorithm index 2 shows as item id 3, because combo ids are the index plus one.
    rack.set ("delay_saturation_type", 2.0f);
    // The remembered preset index 3 likewise shows as id 4.
    rack.probe.fxEffectPresetIndex()[0] = 3;
    rack.probe.updateFxEditorList();

    auto* mode = rack.row (1).modeCombo;
    auto* preset = rack.row (1).presetCombo;
    EXPECT_EQ (mode->getNumItems(), 5);
    EXPECT_EQ (mode->getSelectedId(), 3);
    EXPECT_EQ (mode->getTooltip(), "Delay saturation algorithm");
    EXPECT_EQ (preset->getNumItems(), 20);
    EXPECT_EQ (preset->getSelectedId(), 4);
    EXPECT_EQ (preset->getTooltip(), "Effect preset");

    // Unchanged lists are not rebuilt.
    mode->changeItemText (1, "Kept");
    // An index past the 20 presets still selects the last id, 20.
    rack.probe.fxEffectPresetIndex()[0] = 40;
    rack.probe.updateFxEditorList();
    EXPECT_EQ (mode->getItemText (0), "Kept");
    EXPECT_EQ (preset->getSelectedId(), 20);

    // A new type rebuilds both lists: reverb offers four algorithms and its own presets.
    rack.set ("fx1_type", 2.0f);
    rack.set ("reverb_type", 3.0f);
    rack.probe.updateFxEditorList();
    EXPECT_EQ (mode->getNumItems(), 4);
    EXPECT_EQ (mode->getItemText (0), "Room");
    EXPECT_EQ (mode->getSelectedId(), 4);
    EXPECT_EQ (mode->getTooltip(), "Effect algorithm");
    EXPECT_EQ (preset->getItemText (0), "Clean Hall Default");

    struct Case
    {
        int type, itemCount, expected;
    };
    // Saturator and distortion read their own algorithm; types without one show the first item.
    rack.set ("mbsat_type", 5.0f);
    // currentFxAlgorithmIndex returns a 1-based id clamped to itemCount: the saturator reads
    // mbsat_type 5 as 6, or as 3 when only three items exist; type 5 does not follow mbsat_type;
    // types without an algorithm give 1.
    const Case cases[] = { { 4, 6, 6 }, { 4, 3, 3 }, { 5, 6, 1 }, { 3, 6, 1 }, { 0, 4, 1 } };
    for (const auto& c : cases)
        EXPECT_EQ (rack.probe.currentFxAlgorithmIndex (c.type, c.itemCount), c.expected) << c.type;
}

TEST (FxPage, WithThePageHiddenRowsAreWrittenButNothingShowsFillsOrPlacesAPicture)
{
    FxRack rack ({ 2, 0, 0, 0, 0, 0 }, false);
    auto& row = rack.row (1);
    // Hidden rows still get text, captions and bounds, but nothing is made visible.
    EXPECT_EQ (visibleCount (row), 0);
    EXPECT_EQ (row.titleLabel->getText(), "FX1 / Reverb");
    EXPECT_EQ (row.paramKnobs[9]->getCaption(), "Low Cut");
    EXPECT_EQ (row.paramKnobs[9]->getBounds(), juce::Rectangle<int> (516, 262, 52, 56));
    // The combos stay empty while the page is hidden.
    EXPECT_EQ (row.modeCombo->getNumItems(), 0);
    EXPECT_EQ (row.presetCombo->getNumItems(), 0);
    EXPECT_EQ (row.reverbSpace->getBounds(), juce::Rectangle<int> (1040, 190, 330, 86));
    EXPECT_FALSE (rack.probe.fxListScrollSlider()->isVisible());
}

TEST (FxPage, AnUnchangedRackRepaintsNothing)
{
    FxRack rack ({ 1, 0, 2, 0, 3, 0 });
    // One tick runs before counting starts, so whatever the first tick changes is not counted.
    rack.probe.tick();
    auto& repaints = rsq::gui::testing::countRepaints (*rack.e.editor);
    for (int i = 0; i < 10; ++i)
    {
        rack.probe.tick();
        rack.probe.updateFxEditorList();
    }
    // Repaint requests can arrive as messages, so pumping delivers them before the count is read.
    rsq::gui::testing::pumpMessages();
    EXPECT_EQ (repaints.count, 0);

    // A scroll or a changed readout still repaints.
    rack.set ("fx1_param_02", 1.0f);
    rack.probe.updateFxEditorList();
    EXPECT_GT (repaints.count, 0);
}
