// Editing the effect rack: a type chosen by the user and the starting sound it writes, which no
// other change of a type may write; selecting and swapping slots; a row's algorithm and delay
// timing controls; and the slot drag as far as it runs without a window.

#include "EditorProbe.h"

#include "editor/FxFormatters.h"
#include "editor/FxSlotParamWriter.h"
#include "presets/PresetApply.h"
#include "presets/PresetRecord.h"
#include "tests/support/MessagePump.h"
#include "tests/unit/gui/GuiRender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

using rsq::test::EditorOnProcessor;

namespace
{
constexpr int fxPage = 1;
// Type numbers as fxN_type stores them, with 0 as None; the type popup's item ids are these plus
// one.
constexpr int dualDelay = 1, reverb = 2, equalizer = 3, saturator = 4;

using ParameterValues = std::map<juce::String, float>;

// Every ranged parameter's 0..1 value keyed by id, so two snapshots can be compared whole.
ParameterValues allValues (RuvonaSovelQelAudioProcessor& processor)
{
    ParameterValues values;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[ranged->getParameterID()] = ranged->getValue();
    return values;
}

// The ids whose values differ between two snapshots.
juce::StringArray changedIds (const ParameterValues& before, const ParameterValues& after)
{
    juce::StringArray ids;
    for (const auto& [id, value] : after)
        if (std::abs (before.at (id) - value) > 1.0e-6f)
            ids.add (id);
    return ids;
}

struct Rack : ::testing::Test
{
    EditorOnProcessor e;
    rsq::editor::EditorProbe probe = e.probe();

    // Plain values, written as a host would write them.
    void set (const juce::String& id, float plainValue) { e.setAsHost (id, plainValue); }
    float value (const juce::String& id) { return e.valueOf (id); }
    // Within half a step of the parameter's grid.
    void expectValue (const juce::String& id, float expected)
    {
        auto* parameter = e.processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        // The tolerance is half the parameter's step, so a stepped parameter such as reverb_type
        // must land on its grid value, while a continuous one, whose interval is 0, must match
        // within 1e-5.
        EXPECT_NEAR (value (id), expected, parameter->getNormalisableRange().interval * 0.5f + 1.0e-5f) << id;
    }
    // The type the user picks in a rack slot's popup.
    void chooseType (int slot, int type) { probe.fxTypeCombos()[(size_t) (slot - 1)]->handlePopupResult (type + 1); }
    void showFxPage()
    {
        // The FX page must be selected before updateFxEditorList builds the rows.
        e.editor->selectPage (fxPage);
        probe.updateFxEditorList();
    }
    FxSlotRowWidgets& row (int slot) { return probe.fxRows()[(size_t) (slot - 1)]; }
    juce::String status() { return probe.statusLabel()->getText(); }
};

// slotId (3, "_mix") gives "fx3_mix".
juce::String slotId (int slot, const char* suffix)
{
    return "fx" + juce::String (slot) + suffix;
}
} // namespace

TEST_F (Rack, ChoosingATypeGivesTheSlotItsStartingSound)
{
    // A remembered preset for slot 3 (index 2), which choosing a type must reset.
    probe.fxEffectPresetIndex()[2] = 7;
    // Slot 3 is off with a low mix: the choice turns it on but keeps its 0.2 mix.
    set ("fx3_enabled", 0.0f);
    set ("fx3_mix", 0.2f);
    // A reverb group value, which the choice overwrites with 0.3.
    set ("reverb_mix", 0.9f);
    // chooseType goes through the type combo's popup, the path a user's choice takes.
    chooseType (3, reverb);

    // clang-format off
    const std::pair<const char*, float> written[] = {
        { "fx3_enabled", 1 }, { "fx3_type", 2 }, { "fx3_mix", 0.2f },
        { "fx3_param_01", 0.3f }, { "fx3_param_02", 0.067f }, { "fx3_param_03", 0.388f }, { "fx3_param_04", 0.38f },
        { "fx3_param_05", 0.72f }, { "fx3_param_06", 0.38f }, { "fx3_param_07", 0.82f }, { "fx3_param_08", 0.92f },
        { "fx3_param_09", 0.12f }, { "fx3_param_10", 0.34f }, { "fx3_param_11", 0.66f }, { "fx3_param_12", 0.5f },
        { "fx3_param_13", 0.78f },
        { "reverb_type", 1 }, { "reverb_mix", 0.3f }, { "reverb_predelay", 0.012f }, { "reverb_decay", 4 },
        { "reverb_feedback", 0.36f }, { "reverb_early_late", 0.68f }, { "reverb_damp", 0.38f }, { "reverb_size", 0.78f },
        { "reverb_width", 0.9f }, { "reverb_modulate", 0.12f }, { "reverb_low_cut", 180 }, { "reverb_high_cut", 10500 },
        { "reverb_diffusion", 0.78f },
    };
    // clang-format on
    for (const auto& [id, expected] : written)
        expectValue (id, expected);
    EXPECT_EQ (probe.fxEffectPresetIndex()[2], 0) << "the remembered effect preset is forgotten";
    // Choosing the type also selects the slot.
    EXPECT_EQ (probe.currentFxSlot(), 3);
    EXPECT_TRUE (probe.fxSlotButtons()[2]->getToggleState());

    // "None" writes nothing beyond the type.
    const auto before = allValues (e.processor);
    // Type 0 is None.
    chooseType (3, 0);
    EXPECT_EQ (changedIds (before, allValues (e.processor)), juce::StringArray ("fx3_type"));
}

TEST_F (Rack, TypeDefaultsKeepAnAudibleMixAndRaiseOnlyInaudibleGroupValues)
{
    // The cases mark thresholds: a mix of 0.05 is kept while 0.049 is raised to 0.45, an EQ band
    // gain of -0.01 is kept while -0.005 is raised to 2.0, and a delay feedback at 0 is raised
    // while its partner at 0.3 stays.
    struct Case
    {
        int type;
        std::vector<std::pair<const char*, float>> before, after;
    };
    // clang-format off
    const Case cases[] = {
        { dualDelay, { { "fx1_mix", 0.05f } },  { { "fx1_mix", 0.05f } } },
        { dualDelay, { { "fx1_mix", 0.049f } }, { { "fx1_mix", 0.45f } } },
        { saturator, { { "fx1_mix", 0.02f } },  { { "fx1_mix", 0.64f } } },
        { equalizer, { { "eq_band2_gain", -0.005f } }, { { "eq_band2_gain", 2.0f } } },
        { equalizer, { { "eq_band2_gain", -0.01f } },  { { "eq_band2_gain", -0.01f } } },
        { dualDelay, { { "delay_feedback_l", 0.3f }, { "delay_feedback_r", 0.0f } },
                     { { "delay_feedback_l", 0.3f }, { "delay_feedback_r", 0.24f } } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // A fresh editor per case, so one case's writes cannot carry into the next.
        EditorOnProcessor fresh;
        for (const auto& [id, v] : c.before)
            fresh.setAsHost (id, v);
        // Item id type + 1, as chooseType uses.
        fresh.probe().fxTypeCombos()[0]->handlePopupResult (c.type + 1);
        for (const auto& [id, v] : c.after)
            EXPECT_NEAR (fresh.valueOf (id), v, 1.0e-4f) << "type " << c.type << ", " << id;
    }
}

TEST_F (Rack, OnlyTheUsersTypeChoiceWritesDefaults)
{
    // A host moving a type changes that type alone.
    auto before = allValues (e.processor);
    // Only the type itself changes; the editor writes no defaults for it.
    set ("fx1_type", (float) reverb);
    EXPECT_EQ (changedIds (before, allValues (e.processor)), juce::StringArray ("fx1_type"));

    // A preset load that turns slot 1 from Reverb into Dual Delay ends as it would with no editor.
    rsq::presets::PresetRecord preset;
    for (const auto& [id, v] : std::initializer_list<std::pair<const char*, float>> {
             { "fx1_type", 1 }, { "fx1_enabled", 0 }, { "fx1_mix", 0.3f }, { "fx1_param_01", 0.9f }, { "delay_mix_l", 0.6f } })
        preset.setParameter (id, v);
    // A processor with no editor, taken through the same steps, serves as the reference.
    RuvonaSovelQelAudioProcessor closed;
    // Slot 1 starts as reverb (2) in both processors, so the preset turns it into a dual delay.
    closed.parameters.getParameter ("fx1_type")->setValueNotifyingHost (closed.parameters.getParameter ("fx1_type")->convertTo0to1 (2.0f));
    rsq::presets::applyPresetToState (preset, closed.parameters);
    rsq::presets::applyPresetToState (preset, e.processor.parameters);
    // Any value the editor added on that type change would show here as a difference.
    EXPECT_TRUE (changedIds (allValues (closed), allValues (e.processor)).isEmpty());

    // Undo of the user's own choice returns every value it wrote, and leaves redo available.
    e.editor->selectPage (fxPage);
    // A mix low enough for the choice below to write a new one.
    set ("fx2_mix", 0.01f);
    e.processor.parameters.copyState();
    before = allValues (e.processor);
    chooseType (2, dualDelay);
    const auto chosen = allValues (e.processor);
    // More than 20 values change with one choice, and a single undo must reverse them all.
    ASSERT_GT (changedIds (before, chosen).size(), 20);
    probe.undo();
    EXPECT_TRUE (changedIds (before, allValues (e.processor)).isEmpty()) << changedIds (before, allValues (e.processor)).joinIntoString (" ");
    // Redo must stay available after the undo.
    EXPECT_TRUE (e.processor.undoManager.canRedo());
    probe.redo();
    EXPECT_TRUE (changedIds (chosen, allValues (e.processor)).isEmpty());
}

TEST_F (Rack, SelectingASlotClampsItAndSaysSo)
{
    struct Case
    {
        int requested, selected;
    };
    // Requests below 1 and above 6 clamp to the ends, while 4 stays 4.
    for (const auto c : { Case { 0, 1 }, Case { 9, 6 }, Case { 4, 4 } })
    {
        e.editor->selectFxSlot (c.requested);
        EXPECT_EQ (probe.currentFxSlot(), c.selected);
        EXPECT_EQ (status(), "FX slot " + juce::String (c.selected));
        for (int n = 1; n <= 6; ++n)
        {
            auto* button = probe.fxSlotButtons()[(size_t) (n - 1)];
            EXPECT_EQ (button->getToggleState(), n == c.selected);
            // The selectedFxSlot property mirrors the toggle, on exactly one button.
            EXPECT_EQ ((bool) button->getProperties()["selectedFxSlot"], n == c.selected);
        }
    }
}

TEST_F (Rack, ASwapOfOneTypeMovesEverySettingAndTheSelectionFollows)
{
    struct Case
    {
        int selectedBefore, selectedAfter;
    };
    // A selected slot follows its contents to the other slot; slot 3, outside the swap, is
    // expected at 5 as well.
    for (const auto c : { Case { 2, 5 }, Case { 5, 2 }, Case { 3, 5 } })
    {
        EditorOnProcessor fresh;
        auto p = fresh.probe();
        for (int slot : { 2, 5 })
        {
            // Both slots hold the same type, so every slot parameter moves and no defaults are
            // written.
            fresh.setAsHost (slotId (slot, "_type"), (float) reverb);
            fresh.setAsHost (slotId (slot, "_enabled"), slot == 2 ? 1.0f : 0.0f);
            fresh.setAsHost (slotId (slot, "_mix"), slot == 2 ? 0.25f : 0.75f);
            fresh.setAsHost (slotId (slot, "_to_master"), slot == 2 ? 0.1f : 0.9f);
            // The values are distinct per slot, for example 0.21 for slot 2's param 01 and 0.51
            // for slot 5's, so a swap shows in every value.
            for (int k = 1; k <= 16; ++k)
                fresh.setAsHost (slotId (slot, "_param_") + juce::String (k).paddedLeft ('0', 2), slot * 0.1f + k * 0.01f);
        }
        // The remembered presets must trade places along with the slots.
        p.fxEffectPresetIndex()[1] = 4;
        p.fxEffectPresetIndex()[4] = 11;
        p.currentFxSlot() = c.selectedBefore;
        const auto before = allValues (fresh.processor);

        fresh.editor->swapFxSlots (2, 5);

        const auto after = allValues (fresh.processor);
        int moved = 0;
        for (const auto& [id, v] : before)
            if (id.startsWith ("fx2_") || id.startsWith ("fx5_"))
            {
                // substring (4) drops the four-character "fx2_" or "fx5_" prefix to find the
                // partner id.
                const auto other = (id.startsWith ("fx2_") ? "fx5_" : "fx2_") + id.substring (4);
                EXPECT_FLOAT_EQ (after.at (other), v) << id;
                ++moved;
            }
        // 20 ids per slot (type, enabled, mix, to_master and 16 parameters) times the two slots.
        EXPECT_EQ (moved, 40);
        EXPECT_EQ (p.fxEffectPresetIndex()[1], 11);
        EXPECT_EQ (p.fxEffectPresetIndex()[4], 4);
        EXPECT_EQ (p.currentFxSlot(), c.selectedAfter) << "selected before: " << c.selectedBefore;
        EXPECT_EQ (p.statusLabel()->getText(), "FX2 swapped with FX5");

        // One undo step puts both slots back.
        p.undo();
        // One undo step puts back every value the swap changed.
        EXPECT_TRUE (changedIds (before, allValues (fresh.processor)).isEmpty());
    }
}

TEST_F (Rack, ASwapOfTwoTypesMovesOnlyTheSlotsSettings)
{
    // Different types in slots 2 and 5, with the delay and reverb group values set as well.
    set ("fx2_type", (float) reverb);
    set ("fx2_enabled", 0.0f);
    set ("fx2_mix", 0.33f);
    set ("fx5_type", (float) dualDelay);
    set ("fx5_enabled", 1.0f);
    set ("fx5_mix", 0.61f);
    set ("delay_mix_l", 0.7f);
    set ("reverb_mix", 0.8f);
    probe.fxEffectPresetIndex()[1] = 3;
    probe.fxEffectPresetIndex()[4] = 6;
    showFxPage();
    probe.currentFxSlot() = 2;
    const auto before = allValues (e.processor);

    e.editor->swapFxSlots (2, 5);

    expectValue ("fx5_type", (float) reverb);
    expectValue ("fx5_enabled", 0.0f);
    expectValue ("fx5_mix", 0.33f);
    expectValue ("fx2_type", (float) dualDelay);
    expectValue ("fx2_enabled", 1.0f);
    expectValue ("fx2_mix", 0.61f);
    // Only the slots' own ids may change; the delay and reverb group values stay.
    for (const auto& id : changedIds (before, allValues (e.processor)))
        EXPECT_TRUE (id.startsWith ("fx2_") || id.startsWith ("fx5_")) << id << " changed";
    EXPECT_EQ (probe.fxEffectPresetIndex()[1], 6);
    EXPECT_EQ (probe.fxEffectPresetIndex()[4], 3);
    // The selected slot 2 follows its reverb to slot 5.
    EXPECT_EQ (probe.currentFxSlot(), 5);
    // Combo index 4 belongs to slot 5, which now shows reverb, id 3.
    EXPECT_EQ (probe.fxTypeCombos()[4]->getSelectedId(), reverb + 1) << "the rack's combos follow the types";
}

TEST (RackStartup, ASwapDuringStartUpDoesNothing)
{
    // Built with false, the start-up state this test covers; a swap then changes no type and
    // writes no status.
    EditorOnProcessor e (false);
    e.setAsHost ("fx1_type", 1.0f);
    e.editor->swapFxSlots (1, 2);
    // A swap of a slot with itself.
    e.editor->swapFxSlots (3, 3);
    EXPECT_EQ (e.valueOf ("fx1_type"), 1.0f);
    EXPECT_EQ (e.valueOf ("fx2_type"), 0.0f);
    EXPECT_NE (e.probe().statusLabel()->getText(), "FX1 swapped with FX2");
}

TEST_F (Rack, AComponentInsideASlotButtonBelongsToItsSlot)
{
    juce::Component child;
    // A child of slot 4's button (index 3) counts as slot 4.
    probe.fxSlotButtons()[3]->addChildComponent (child);
    EXPECT_EQ (e.editor->fxSlotIndexOfComponent (&child), 4);
    EXPECT_EQ (e.editor->fxSlotIndexOfComponent (row (6).slotButton), 6);
    EXPECT_EQ (e.editor->fxSlotIndexOfComponent (row (6).titleLabel), -1) << "only the slot buttons start a drag";
    // A null component gives -1.
    EXPECT_EQ (e.editor->fxSlotIndexOfComponent (nullptr), -1);
    probe.fxSlotButtons()[3]->removeChildComponent (&child);
}

TEST_F (Rack, ARowsAlgorithmWritesTheSlotAndItsGroup)
{
    // Item ids run from 1. The slot copy stores id / item count, so Plate, id 3 of four reverb
    // algorithms, gives 0.75, and Warm Tube, id 1 of 6, gives 1/6. The group parameter stores id -
    // 1.
    struct Case
    {
        int type, itemId;
        const char* slotParameter; // nullptr: the slot keeps no copy
        float slotValue;
        const char* groupParameter;
        float groupBefore, groupValue;
    };
    // clang-format off
    const Case cases[] = {
        { reverb,    3, "fx4_param_12", 0.75f,     "reverb_type",           1, 2 }, // Plate
        { reverb,    4, "fx4_param_12", 1.0f,      "reverb_type",           1, 3 }, // Cave
        { saturator, 6, "fx4_param_08", 1.0f,      "mbsat_type",            0, 5 }, // Air Satin
        { saturator, 1, "fx4_param_08", 1.0f / 6,  "mbsat_type",            3, 0 }, // Warm Tube
        { 5,         2, "fx4_param_07", 2.0f / 6,  "dist_type",             0, 1 }, // Hard Diode
        { dualDelay, 5, nullptr,        0,         "delay_saturation_type", 0, 4 }, // Air Satin
    };
    // clang-format on
    for (const auto& c : cases)
    {
        EditorOnProcessor fresh;
        // Slot 4 gets its type and is turned on before the page lays it out; groupBefore differs
        // from the expected result, so the write shows.
        fresh.setAsHost ("fx4_type", (float) c.type);
        fresh.setAsHost ("fx4_enabled", 1.0f);
        fresh.setAsHost (c.groupParameter, c.groupBefore);
        fresh.editor->selectPage (fxPage);
        auto p = fresh.probe();
        p.updateFxEditorList();
        const auto before = allValues (fresh.processor);
        // Row index 3 is slot 4, and the popup result is the chosen item id.
        p.fxRows()[3].modeCombo->handlePopupResult (c.itemId);

        juce::StringArray expected (c.groupParameter);
        if (c.slotParameter != nullptr)
        {
            EXPECT_NEAR (fresh.valueOf (c.slotParameter), c.slotValue, 0.0005f) << c.slotParameter;
            expected.insert (0, c.slotParameter);
        }
        EXPECT_EQ (fresh.valueOf (c.groupParameter), c.groupValue) << c.groupParameter;
        auto changed = changedIds (before, allValues (fresh.processor));
        // Both lists are sorted so order does not matter; only the slot copy and the group
        // parameter may change.
        changed.sort (false);
        expected.sort (false);
        EXPECT_EQ (changed, expected) << "type " << c.type;
        // Choosing an algorithm also selects the slot.
        EXPECT_EQ (p.currentFxSlot(), 4);
    }
}

TEST_F (Rack, DelayTimingTogglesPackBothSidesAndExcludeDottedAndTripletPerSide)
{
    // Each parameter packs both sides, 1/3 for the left flag and 2/3 for the right, summed: 0.333
    // is left only, 0.667 right only, 1 both.
    struct Case
    {
        float sync, dotted, triplet; // slot parameters 09, 10, 11 before
        int toggle;
        float syncAfter, dottedAfter, tripletAfter;
        std::vector<std::pair<const char*, float>> flags;
    };
    // clang-format off
    const Case cases[] = {
        // Left dotted on while left triplet is on: left triplet goes off, the right side stays.
        { 1.0f, 0.0f, 0.333f, 1, 1.0f, 0.333f, 0.0f, { { "delay_dot_l", 1 }, { "delay_tri_l", 0 }, { "delay_dot_r", 0 } } },
        // Right dotted on while right triplet is on.
        { 0.0f, 0.0f, 1.0f,   4, 0.0f, 0.667f, 0.333f, { { "delay_dot_r", 1 }, { "delay_tri_r", 0 }, { "delay_tri_l", 1 } } },
        // Right sync off while both sides are synced.
        { 1.0f, 0.0f, 0.0f,   3, 0.333f, 0.0f, 0.0f, { { "delay_sync_l", 1 }, { "delay_sync_r", 0 } } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        EditorOnProcessor fresh;
        fresh.setAsHost ("fx2_type", (float) dualDelay);
        fresh.setAsHost ("fx2_enabled", 1.0f);
        fresh.setAsHost ("fx2_param_09", c.sync);
        fresh.setAsHost ("fx2_param_10", c.dotted);
        fresh.setAsHost ("fx2_param_11", c.triplet);
        fresh.editor->selectPage (fxPage);
        auto p = fresh.probe();
        p.updateFxEditorList();

        // Toggles 0 to 2 are the left sync, dotted and triplet, and 3 to 5 the right side's.
        auto* toggle = p.fxRows()[1].delayButtons[(size_t) c.toggle];
        ASSERT_TRUE (toggle->isVisible());
        // triggerClick delivers the click asynchronously, so pumping messages runs it before the
        // values are read.
        toggle->triggerClick();
        rsq::gui::testing::pumpMessages();

        EXPECT_NEAR (fresh.valueOf ("fx2_param_09"), c.syncAfter, 1.0e-3f) << "toggle " << c.toggle;
        EXPECT_NEAR (fresh.valueOf ("fx2_param_10"), c.dottedAfter, 1.0e-3f) << "toggle " << c.toggle;
        EXPECT_NEAR (fresh.valueOf ("fx2_param_11"), c.tripletAfter, 1.0e-3f) << "toggle " << c.toggle;
        for (const auto& [id, v] : c.flags)
            EXPECT_EQ (fresh.valueOf (id), v) << id << ", toggle " << c.toggle;
        // The row shows what was written, including a partner switched off.
        for (int j = 0; j < 6; ++j)
        {
            // Toggle j reads parameter 09, 10 or 11 by j % 3 and takes the left flag when j < 3.
            const auto packed = fresh.valueOf (rsq::editor::fxSlotParamId ("fx2", 9 + j % 3));
            // Splits a packed value into the left and right flags.
            const auto [left, right] = rsq::editor::decodeStereoToggle (packed);
            EXPECT_EQ (p.fxRows()[1].delayButtons[(size_t) j]->getToggleState(), j < 3 ? left : right) << "toggle " << j;
        }
    }
}

TEST_F (Rack, ATimingToggleOnASlotThatIsNoLongerADelaySelectsItOnly)
{
    // The row is built as a dual delay, then the type changes without another update, so the row's
    // toggles still stand for a delay.
    set ("fx3_type", (float) dualDelay);
    showFxPage();
    set ("fx3_type", (float) reverb);
    const auto before = allValues (e.processor);
    // The request names slot 3, which is now a reverb, so the editor only selects it.
    e.editor->setDelaySyncMode (3, 1);
    EXPECT_EQ (probe.currentFxSlot(), 3);
    EXPECT_TRUE (changedIds (before, allValues (e.processor)).isEmpty());
}

namespace
{
// Records the areas of the editor that ask to be repainted.
struct RepaintAreas : juce::CachedComponentImage
{
    // Installed as the editor's cached image so that every invalidation is logged; paint simply
    // draws the component.
    explicit RepaintAreas (juce::Component& c) : component (c) {}
    void paint (juce::Graphics& g) override { component.paint (g); }
    bool invalidateAll() override
    {
        // A full invalidation is logged as the whole local bounds, which the ghost test's width
        // checks would reject.
        areas.push_back (component.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    juce::Component& component;
    std::vector<juce::Rectangle<int>> areas;
};

// A slot button's press, drag and release as the editor hears them, at editor positions.
struct SlotPointer
{
    RuvonaSovelQelAudioProcessorEditor& editor;
    juce::Component& button;
    juce::Point<int> pressedAt;

    // Converts an editor position to the button's coordinates and makes the button the event's
    // component; the mouse-down position is pressedAt converted the same way, so the editor
    // measures drag distance from the press.
    juce::MouseEvent at (juce::Point<int> editorPosition) const
    {
        const auto local = button.getLocalPoint (&editor, editorPosition).toFloat();
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), local,
                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &button, &button, now, button.getLocalPoint (&editor, pressedAt).toFloat(), now, 1, false };
    }
    // The editor's own handlers are called directly with events that come from the button.
    void press() { editor.mouseDown (at (pressedAt)); }
    // dragBy offsets from the press point, while dragTo takes an absolute editor position.
    void dragBy (int dx, int dy) { editor.mouseDrag (at (pressedAt + juce::Point<int> (dx, dy))); }
    void dragTo (juce::Point<int> p) { editor.mouseDrag (at (p)); }
    void releaseBy (int dx, int dy) { editor.mouseUp (at (pressedAt + juce::Point<int> (dx, dy))); }
};
} // namespace

TEST_F (Rack, ASlotDragStartsAtEightPixelsAndSwallowsOnlyTheNextClick)
{
    showFxPage();
    auto* fx3 = probe.fxSlotButtons()[2];
    SlotPointer pointer { *e.editor, *fx3, fx3->getBounds().getCentre() };
    const auto statusBefore = status();

    // A press that moves 7 px is a click: no drag, and the next click selects at once.
    pointer.press();
    // 7 px stays under the 8 px drag threshold.
    pointer.dragBy (7, 0);
    EXPECT_EQ (status(), statusBefore);
    EXPECT_TRUE (probe.fxDragGhostBounds().isEmpty());
    pointer.releaseBy (7, 0);
    // No drag ran, so nothing blocks this click.
    e.editor->selectFxSlot (5);
    EXPECT_EQ (probe.currentFxSlot(), 5);

    pointer.press();
    // 8 px starts the drag, and the status explains it.
    pointer.dragBy (8, 0);
    EXPECT_EQ (status(), "Drag FX3 onto another FX slot to reorder");
    // The ghost follows the pointer.
    EXPECT_TRUE (probe.fxDragGhostBounds().contains ((pointer.pressedAt + juce::Point<int> (8, 0)).toFloat()));
    // Released where no slot is: no swap, but the click that follows is swallowed, the next one selects.
    pointer.releaseBy (8, 0);
    EXPECT_TRUE (probe.fxDragGhostBounds().isEmpty());
    e.editor->selectFxSlot (2);
    // The first click after the drag is swallowed: the slot stays 5 and the status is unchanged.
    EXPECT_EQ (probe.currentFxSlot(), 5);
    EXPECT_EQ (status(), "Drag FX3 onto another FX slot to reorder");
    e.editor->selectFxSlot (2);
    EXPECT_EQ (probe.currentFxSlot(), 2);

    // Leaving the window cancels the drag: the release swaps nothing and blocks no click.
    pointer.press();
    pointer.dragBy (20, 0);
    // x = -5 lies left of the editor.
    pointer.dragTo ({ -5, 300 });
    EXPECT_TRUE (probe.fxDragGhostBounds().isEmpty());
    pointer.releaseBy (20, 0);
    // The cancelled drag leaves no block, so this click selects at once.
    e.editor->selectFxSlot (4);
    EXPECT_EQ (probe.currentFxSlot(), 4);
}

// The click block after a drag ends by itself, on a timer the editor owns: an editor closed inside
// the delay takes it along and leaves nothing to fire.
TEST_F (Rack, TheClickBlockAfterADragEndsOnItsOwnOnTheEditorsTimer)
{
    using namespace std::chrono_literals;
    showFxPage();
    auto* fx3 = probe.fxSlotButtons()[2];
    SlotPointer pointer { *e.editor, *fx3, fx3->getBounds().getCentre() };
    // A 30 px drag, well past the threshold, followed by its release.
    const auto drag = [&pointer]
    {
        pointer.press();
        pointer.dragBy (30, 0);
        pointer.releaseBy (30, 0);
    };

    // JUCE's timers may fire early by as much as the time since their thread's last round, so the
    // delay is read from the timer rather than timed.
    drag();
    EXPECT_TRUE (probe.fxSlotClickBlockTimer().isTimerRunning());
    // A 120 ms interval, read directly from the timer.
    EXPECT_EQ (probe.fxSlotClickBlockTimer().getTimerInterval(), 120);
    // Waits up to five seconds for the timer to stop by itself.
    EXPECT_TRUE (rsq::test::pumpMessagesUntil ([this] { return ! probe.fxSlotClickBlockTimer().isTimerRunning(); }, 5s));
    e.editor->selectFxSlot (2);
    EXPECT_EQ (probe.currentFxSlot(), 2);

    drag();
    ASSERT_TRUE (probe.fxSlotClickBlockTimer().isTimerRunning());
    // The editor is destroyed while its timer runs; the 200 ms pump outlasts the 120 ms interval,
    // so a timer left behind would fire.
    e.editor.reset();
    rsq::test::pumpMessages (200ms);
}

TEST_F (Rack, TheDragGhostIsClippedAtTheEdgesAndRepaintsOnlyWhereItWasAndIs)
{
    showFxPage();
    auto* fx2 = probe.fxSlotButtons()[1];
    SlotPointer pointer { *e.editor, *fx2, fx2->getBounds().getCentre() };
    const int w = e.editor->getWidth();
    pointer.press();
    // 30 px down starts the drag.
    pointer.dragBy (0, 30);

    // 20 px from the right edge, the ghost's left is 52 px before the pointer, half its 104 px
    // width, and its right is clipped at w - 8 instead of running 32 px past the edge.
    pointer.dragTo ({ w - 20, 300 });
    const auto right = probe.fxDragGhostBounds();
    EXPECT_FLOAT_EQ (right.getX(), (float) (w - 20 - 52));
    EXPECT_FLOAT_EQ (right.getRight(), (float) (w - 8));
    EXPECT_FLOAT_EQ (right.getHeight(), 34.0f);
    // At y = 0 the top is clipped to 8, and the bottom is 17, half the 34 px height below the
    // pointer.
    pointer.dragTo ({ 400, 0 });
    const auto top = probe.fxDragGhostBounds();
    EXPECT_FLOAT_EQ (top.getY(), 8.0f);
    EXPECT_FLOAT_EQ (top.getBottom(), 17.0f);
    EXPECT_FLOAT_EQ (top.getWidth(), 104.0f);

    // The editor must be visible for invalidations to reach the cached image.
    e.editor->setVisible (true);
    // The editor takes ownership of the image, and setting nullptr at the end deletes it.
    auto* areas = new RepaintAreas (*e.editor);
    e.editor->setCachedComponentImage (areas);
    areas->areas.clear();
    const auto oldGhost = probe.fxDragGhostBounds().getSmallestIntegerContainer();
    pointer.dragTo ({ 600, 400 });
    const auto newGhost = probe.fxDragGhostBounds().getSmallestIntegerContainer();
    // Exactly two areas, where the ghost was and where it is, each under 120 px wide, rather than
    // the whole editor.
    ASSERT_EQ (areas->areas.size(), 2u);
    EXPECT_TRUE (areas->areas[0].contains (oldGhost) && areas->areas[0].getWidth() < 120) << areas->areas[0].toString();
    EXPECT_TRUE (areas->areas[1].contains (newGhost) && areas->areas[1].getWidth() < 120) << areas->areas[1].toString();

    // The release clears the ghost where it was.
    areas->areas.clear();
    // The release lands far from any slot.
    pointer.releaseBy (200, 200);
    ASSERT_FALSE (areas->areas.empty());
    EXPECT_TRUE (areas->areas[0].contains (newGhost));
    e.editor->setCachedComponentImage (nullptr);
}

TEST_F (Rack, OneWheelNotchScrollsTheFxListARowAndTheBrowserThreeRows)
{
    // Five typed slots, so the first visible row runs 0..2.
    for (int slot = 1; slot <= 5; ++slot)
        set (slotId (slot, "_type"), (float) reverb);
    showFxPage();
    // Converts the editor position to the target's coordinates and makes the target the event's
    // component; the editor's wheel handler is the one called each time.
    const auto wheelAt = [this] (juce::Component& target, juce::Point<int> editorPosition)
    {
        const auto local = target.getLocalPoint (e.editor.get(), editorPosition).toFloat();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), local, juce::ModifierKeys(), 0.0f,
                                      0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, local, now, 0, false);
        juce::MouseWheelDetails towardsUser {};
        // A negative deltaY is a notch towards the user, which scrolls the list down.
        towardsUser.deltaY = -0.2f;
        e.editor->mouseWheelMove (event, towardsUser);
    };

    // One notch over the list moves it one row, from 0 to 1.
    wheelAt (*e.editor, { 800, 400 });
    EXPECT_EQ (probe.fxListFirstVisibleRow(), 1);
    // A slot button hands its wheel both up to the editor and to the editor as its listener: one counts.
    wheelAt (*row (3).slotButton, row (3).slotButton->getBounds().getCentre());
    // This call, with the slot button as the event's component, leaves the row at 1.
    EXPECT_EQ (probe.fxListFirstVisibleRow(), 1);
    wheelAt (*e.editor, { 100, 400 });
    EXPECT_EQ (probe.fxListFirstVisibleRow(), 1) << "the rack column is outside the list";
    // Page 2 is the MOD page.
    e.editor->selectPage (2);
    wheelAt (*e.editor, { 800, 400 });
    EXPECT_EQ (probe.fxListFirstVisibleRow(), 1) << "on the MOD page the wheel is passed on";

    e.editor->selectPage (3);
    probe.selectBrowserCategory ("Lead");
    // The browser slider's maximum is the last first row.
    const int lastFirstRow = juce::roundToInt (probe.browserScrollSlider()->getMaximum());
    ASSERT_GE (lastFirstRow, 2) << "a list long enough to scroll";
    wheelAt (*e.editor, { 500, 400 });
    // One notch moves three rows, clamped to the list's end.
    EXPECT_EQ (probe.browserFirstVisibleRow(), juce::jmin (3, lastFirstRow)) << "three rows, up to the end of the list";
}
