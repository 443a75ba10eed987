// The FX editor rows: one row per slot that holds an effect, at most three shown at a time under a
// scroll bar. updateFxEditorList runs on every status tick while the FX page shows, so it works
// out each widget's final state and applies only what differs: an unchanged rack repaints nothing.

#include "editor/FxEditorTables.h"
#include "editor/FxFormatters.h"
#include "editor/FxRowLayout.h"
#include "editor/FxRowReadouts.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/LayoutScale.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "processor/ChoiceLists.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <limits>

namespace
{
using namespace rsq::editor;

// Alpha of the combos, knobs and delay toggles of a slot whose enable switch is off.
constexpr float offSlotAlpha = 0.45f;
// Alpha of the enable button itself while it reads OFF.
constexpr float offSwitchAlpha = 0.55f;
// Types read from parameters are clamped to 0..lastFxType before they index the caption, mode and
// preset lookups.
constexpr int lastFxType = 8;

// Indexed like the row's delayButtons: 0..2 are the left side's sync, dotted and triplet toggles,
// 3..5 the right side's.
const char* const delayButtonTooltips[] = { "Delay Left Sync",  "Delay Left Dotted",  "Delay Left Triplet",
                                            "Delay Right Sync", "Delay Right Dotted", "Delay Right Triplet" };

// Same id scheme as the display bridge, built from a slot number: slot 2 and parameter 11 give
// "fx2_param_11".
juce::String slotParameterId (int slot, int parameterNumber)
{
    return "fx" + juce::String (slot) + "_param_" + juce::String (parameterNumber).paddedLeft ('0', 2);
}

bool isPopupOpen (const rsq::gui::QelComboBox* combo)
{
    return combo != nullptr && combo->isPopupOpen();
}

void setShown (juce::Component* component, bool visible)
{
    if (component != nullptr)
        component->setVisible (visible);
}

void setEnabledAndAlpha (juce::Component& component, bool enabled, float alpha)
{
    component.setEnabled (enabled);
    component.setAlpha (alpha);
}
} // namespace

// Reads the parameter's raw atomic value and rounds it to the nearest int; an id the parameter
// tree does not know yields fallback, which lets a caller pass a sentinel to tell an absent
// parameter apart.
int RuvonaSovelQelAudioProcessorEditor::roundedParameterValueOr (const juce::String& parameterId, int fallback) const
{
    if (const auto* value = audioProcessor.parameters.getRawParameterValue (parameterId))
        return juce::roundToInt (value->load (std::memory_order_relaxed));
    return fallback;
}

void RuvonaSovelQelAudioProcessorEditor::updateFxEditorList()
{
    // An open row popup must not be rebuilt under the user.
    for (const auto& row : fxEditorRows)
        if (isPopupOpen (row.modeCombo) || isPopupOpen (row.presetCombo))
            return;

    // Slot numbers whose type is above 0, in slot order and packed to the front: with only slots
    // 2, 5 and 6 typed, typedSlots starts 2, 5, 6 and typedCount is 3.
    std::array<int, 6> typedSlots {};
    int typedCount = 0;
    for (int n = 1; n <= 6; ++n)
        if (roundedParameterValueOr ("fx" + juce::String (n) + "_type", 0) > 0)
            typedSlots[(size_t) typedCount++] = n;

    // The last allowed first row: with fxVisibleRowCount 3, five typed slots give maxFirst 2 and
    // two typed slots give 0.
    const int maxFirst = juce::jmax (0, typedCount - fxVisibleRowCount);
    // Clamping here pulls the scroll position back when effects are removed, so the list never
    // scrolls past its end.
    fxListFirstVisibleRow = juce::jlimit (0, maxFirst, fxListFirstVisibleRow);
    const bool shown = isFxPageSelected();

    // Maps slot index n - 1 to its on-screen row, or -1 when it is off screen: with typed slots 2,
    // 5, 6 and first row 0, slot 2 lands on row 0, slot 5 on row 1 and slot 6 on row 2.
    std::array<int, 6> visibleRowOfSlot;
    visibleRowOfSlot.fill (-1);
    for (int r = 0; r < fxVisibleRowCount && fxListFirstVisibleRow + r < typedCount; ++r)
        visibleRowOfSlot[(size_t) (typedSlots[(size_t) (fxListFirstVisibleRow + r)] - 1)] = r;

    // Hidden rows first, so a shown row is never hidden and shown again.
    for (size_t i = 0; i < fxEditorRows.size(); ++i)
        if (visibleRowOfSlot[i] < 0)
            hideFxSlotRow (fxEditorRows[i]);

    // Collects the dividers, separators and pictures of the shown rows in update order;
    // raiseInOrder then stacks them above the other widgets in that order.
    std::vector<juce::Component*> raisedOnTop;
    for (int r = 0; r < fxVisibleRowCount && fxListFirstVisibleRow + r < typedCount; ++r)
        updateFxEditorRow (typedSlots[(size_t) (fxListFirstVisibleRow + r)], r, shown, raisedOnTop);
    raiseInOrder (raisedOnTop);

    if (auto* slider = fxListScrollSlider)
    {
        // While this flag is set, scrollFxListFromSlider returns at once, so moving the slider
        // here cannot feed back into the scroll position.
        const juce::ScopedValueSetter<bool> moving (fxListScrollUpdating, true);
        // The slider's top (its maximum) shows the first rows.
        if (! juce::approximatelyEqual (slider->getMinimum(), 0.0) || ! juce::approximatelyEqual (slider->getMaximum(), (double) maxFirst)
            || ! juce::approximatelyEqual (slider->getInterval(), 1.0))
        {
            // The range is reset only when it differs, avoiding a repaint on every tick.
            slider->setRange (0.0, (double) maxFirst, 1.0);
            slider->repaint();
        }
        // Inverted: with maxFirst 2, first row 0 sets value 2 (the top) and first row 2 sets value
        // 0.
        slider->setValue ((double) (maxFirst - fxListFirstVisibleRow), juce::dontSendNotification);
        // The scroll bar shows only when there are more typed slots than visible rows.
        slider->setVisible (shown && maxFirst > 0);
        slider->setEnabled (maxFirst > 0);
        placeFxEditorComponent (slider, { 1408, 154, 8, 550 });
    }
}

// n is the 1-based slot and visibleRow its on-screen row; every widget of the slot is placed
// relative to fxRowTop of that row.
void RuvonaSovelQelAudioProcessorEditor::updateFxEditorRow (int n, int visibleRow, bool shown,
                                                            std::vector<juce::Component*>& raisedOnTop)
{
    auto& row = fxEditorRows[(size_t) (n - 1)];
    const juce::String slot (n);
    const int top = fxRowTop (visibleRow);

    const int type = juce::jlimit (0, lastFxType, roundedParameterValueOr ("fx" + slot + "_type", 0));
    // A slot whose enabled parameter is not found reads as off.
    const bool on = parameterValueOr ("fx" + slot + "_enabled", 0.0f) >= 0.5f;
    // Type 0 shows "None"; other types take the entry of the processor's type choice list at that
    // index.
    const auto typeName = type > 0 ? rsq::params::fxTypeChoices()[type] : juce::String ("None");
    const auto captions = fxParamLabelsForType (type);
    const float dim = on ? 1.0f : offSlotAlpha;
    const bool selected = n == currentFxSlot;
    // Reads this slot's parameter by number, for the readouts of fxRowKnobTexts and for the delay
    // toggle states.
    const SlotParameterReader read = [this, n] (int parameterNumber, float fallback)
    { return parameterValueOr (slotParameterId (n, parameterNumber), fallback); };

    if (auto* button = row.slotButton)
    {
        button->setButtonText ("FX" + slot);
        button->setToggleState (selected, juce::dontSendNotification);
        // The selection is kept as a component property as well as the toggle state.
        button->getProperties().set ("selectedFxSlot", selected);
        button->setVisible (shown);
        button->setEnabled (shown);
        placeFxEditorComponent (button, { 296, top + 6, 44, 24 });
    }
    if (auto* button = row.enableButton)
    {
        button->setButtonText (on ? "ON" : "OFF");
        button->setToggleState (on, juce::dontSendNotification);
        button->setVisible (shown);
        // The enable button stays enabled while the slot is off, so it can be switched back on;
        // only its alpha drops.
        setEnabledAndAlpha (*button, shown, on ? 1.0f : offSwitchAlpha);
        placeFxEditorComponent (button, { 346, top + 6, 42, 24 });
    }
    if (auto* title = row.titleLabel)
    {
        title->setText ("FX" + slot + " / " + typeName, juce::dontSendNotification);
        // The label repaints on every call, changed or not.
        if (title->isHighlighted() != selected)
            title->setHighlighted (selected);
        title->setVisible (shown);
        placeFxEditorComponent (title, { 398, top + 6, 116, 24 });
    }

    const auto modeNames = fxModeNamesForType (type);
    if (auto* combo = row.modeCombo)
    {
        // Only types 1, 2, 4 and 5 have mode names, so the combo hides for every other type.
        const bool visible = shown && ! modeNames.isEmpty();
        if (visible)
        {
            // The key holds the type and all item names, so fillFxItemsCombo rebuilds the items
            // only when either changes, not on every tick.
            fillFxItemsCombo (combo, modeNames, "mode:" + juce::String (type) + ":" + modeNames.joinIntoString ("|"),
                              currentFxAlgorithmIndex (type, modeNames.size()),
                              type == 1 ? "Delay saturation algorithm" : "Effect algorithm");
            placeFxEditorComponent (combo, { 520, top + 2, 112, 30 });
        }
        combo->setVisible (visible);
        // Enabled only when shown and the slot is on; the alpha is set even while the combo is
        // hidden.
        setEnabledAndAlpha (*combo, visible && on, dim);
    }
    const auto presetNames = fxPresetNamesForType (type);
    if (auto* combo = row.presetCombo)
    {
        const bool visible = shown && ! presetNames.isEmpty();
        if (visible)
        {
            fillFxItemsCombo (combo, presetNames,
                              "preset:" + juce::String (type) + ":" + presetNames.joinIntoString ("|"),
                              juce::jlimit (1, presetNames.size(), fxEffectPresetIndex[(size_t) (n - 1)] + 1),
                              "Effect preset");
            // Delay rows place the preset combo at x 826 instead of 638.
            placeFxEditorComponent (combo, { type == 1 ? 826 : 638, top + 2, 182, 30 });
        }
        combo->setVisible (visible);
        setEnabledAndAlpha (*combo, visible && on, dim);
    }

    // Each knob gets its final value text and tooltip at once: the effect's own readout where it
    // has one, else an empty text (the knob shows its value) and the caption.
    const auto delayToggles = delayToggleStates (read);
    // Flags 0 and 3 are the left and right sync toggles, by the tooltip order above.
    const auto knobTexts = fxRowKnobTexts (type, captions, read, { delayToggles[0], delayToggles[3] });
    for (size_t i = 0; i < row.paramKnobs.size(); ++i)
    {
        auto* knob = row.paramKnobs[i];
        if (knob == nullptr)
            continue;
        // The "P" fallback caption only lands on a knob that is hidden below, since visibility
        // needs a non-empty caption.
        knob->setCaption (captions[i].isNotEmpty() ? captions[i] : "P" + juce::String ((int) i + 1));
        knob->setValueText (knobTexts[i].valueText);
        knob->setTooltip (knobTexts[i].tooltip);
        knob->setVisible (shown && captions[i].isNotEmpty());
        // Knobs stay enabled when the slot is off, unlike the combos and delay toggles; they are
        // only dimmed.
        setEnabledAndAlpha (*knob, shown, dim);
        placeFxEditorComponent (knob, fxKnobDesignRect (type, top, (int) i));
    }

    if (auto* divider = row.divider)
    {
        divider->setVisible (shown && type == 1);
        // Dividers and separators are always disabled; they are only drawn.
        divider->setEnabled (false);
        placeFxEditorComponent (divider, { 778, top + 42, 8, 130 });
        // Only visible ones are raised, so a hidden divider takes no place in the stacking order
        // that raiseInOrder compares.
        if (divider->isVisible())
            raisedOnTop.push_back (divider);
    }
    if (auto* separator = row.separator)
    {
        // Every shown row but the topmost gets a separator just above it, at top - 14.
        separator->setVisible (shown && visibleRow > 0);
        separator->setEnabled (false);
        placeFxEditorComponent (separator, { 296, top - 14, 1096, 18 });
        if (separator->isVisible())
            raisedOnTop.push_back (separator);
    }

    // A picture, the type whose rows show it, its design bounds and whether it stays enabled while
    // the slot is off.
    struct Picture
    {
        juce::Component* component;
        int type;
        juce::Rectangle<int> bounds;
        bool enabledWhenOff;
    };
    const Picture pictures[] = {
        { row.eqCurve, 3, { 746, top + 42, 612, 128 }, false },
        { row.reverbSpace, 2, { 836, top + 50, 520, 112 }, false },
        { row.saturatorCurve, 4, { 746, top + 42, 612, 128 }, true },
    };
    bool pictureShown = false;
    for (const auto& picture : pictures)
    {
        if (picture.component == nullptr)
            continue;
        // The three pictures belong to distinct types, so at most one of them is visible in a row.
        const bool visible = shown && type == picture.type;
        picture.component->setVisible (visible);
        picture.component->setEnabled (visible && (on || picture.enabledWhenOff));
        if (visible)
        {
            placeFxEditorComponent (picture.component, picture.bounds);
            raisedOnTop.push_back (picture.component);
            pictureShown = true;
        }
    }
    // The shown picture writes this row's slot when dragged and shows its values.
    if (pictureShown)
        bindFxDisplays (n);

    for (size_t j = 0; j < row.delayButtons.size(); ++j)
    {
        auto* toggle = row.delayButtons[j];
        if (toggle == nullptr)
            continue;
        toggle->setVisible (shown && type == 1);
        // Rows of other types only hide their toggles; state, tooltip and placement are left as
        // they were.
        if (type != 1)
            continue;
        toggle->setToggleState (delayToggles[j], juce::dontSendNotification);
        toggle->setTooltip (delayButtonTooltips[j]);
        setEnabledAndAlpha (*toggle, shown && on, dim);
        // Left toggles sit at x 456, 510 and 564, right ones at 868, 922 and 976.
        const int x = j < 3 ? 456 + 54 * (int) j : 868 + 54 * ((int) j - 3);
        placeFxEditorComponent (toggle, { x, top + 112, 50, 24 });
    }
}

// Only hides the widgets; their text, state and placement stay until the row is shown again.
void RuvonaSovelQelAudioProcessorEditor::hideFxSlotRow (FxSlotRowWidgets& row)
{
    for (auto* component : std::initializer_list<juce::Component*> { row.slotButton, row.enableButton, row.titleLabel,
                                                                       row.modeCombo, row.presetCombo, row.divider,
                                                                       row.separator, row.eqCurve, row.reverbSpace,
                                                                       row.saturatorCurve })
        setShown (component, false);
    for (auto* knob : row.paramKnobs)
        setShown (knob, false);
    for (auto* toggle : row.delayButtons)
        setShown (toggle, false);
}

// Takes a rectangle in design units, scales it with scaledFromDesign, and touches the component
// only where its design size or bounds differ.
void RuvonaSovelQelAudioProcessorEditor::placeFxEditorComponent (juce::Component* component,
                                                                 juce::Rectangle<int> design)
{
    if (component == nullptr)
        return;
    const auto scaled = scaledFromDesign (design);
    // The design size first: the resize below draws the widget by it.
    if (rsq::gui::designSizeOf (*component) != juce::Point<int> (design.getWidth(), design.getHeight()))
        rsq::gui::setDesignSize (*component, { design.getWidth(), design.getHeight() });
    if (component->getBounds() != scaled)
        component->setBounds (scaled);
}

// Items are rebuilt only when key differs from the one stored in the fxItemsKey property; while
// the popup is open, items and selection are left alone and only the tooltip is set.
void RuvonaSovelQelAudioProcessorEditor::fillFxItemsCombo (rsq::gui::QelComboBox* combo, const juce::StringArray& items,
                                                           const juce::String& key, int selectedId,
                                                           const juce::String& tooltip)
{
    if (combo == nullptr)
        return;
    if (! combo->isPopupOpen())
    {
        if (combo->getProperties()["fxItemsKey"].toString() != key)
        {
            combo->clear (juce::dontSendNotification);
            combo->addItemList (items, 1);
            combo->getProperties().set ("fxItemsKey", key);
        }
        // Clamped to 1..item count; an empty combo still gets id 1.
        combo->setSelectedId (juce::jlimit (1, juce::jmax (1, combo->getNumItems()), selectedId),
                              juce::dontSendNotification);
    }
    combo->setTooltip (tooltip);
}

// Maps a type to the shared parameter holding its algorithm and returns a 1-based item id; types
// without one, such as 3 or 6 to 8, return 1.
int RuvonaSovelQelAudioProcessorEditor::currentFxAlgorithmIndex (int fxType, int itemCount) const
{
    const char* parameterId = nullptr;
    switch (fxType)
    {
        case 1: parameterId = "delay_saturation_type"; break;
        case 2: parameterId = "reverb_type"; break;
        case 4: parameterId = "mbsat_type"; break;
        case 5: parameterId = "dist_type"; break;
        default: return 1;
    }
    // Without the parameter a reverb shows its usual Hall, every other type its first algorithm.
    constexpr int missing = std::numeric_limits<int>::min();
    const int v = roundedParameterValueOr (parameterId, missing);
    if (v == missing)
        return juce::jmin (itemCount, fxType == 2 ? 2 : 1);
    // The parameter holds a 0-based choice: v = 2 with four items gives id 3, v = 9 gives id 4,
    // and a negative value gives 1.
    return v >= 0 ? juce::jmin (itemCount, v + 1) : 1;
}

void RuvonaSovelQelAudioProcessorEditor::raiseInOrder (const std::vector<juce::Component*>& components)
{
    // Already the topmost children in this order (below any always-on-top ones): a reorder would
    // only repaint.
    const auto& children = getChildren();
    // Starts at the topmost child and steps below any always-on-top children.
    int index = children.size() - 1;
    while (index >= 0 && children.getUnchecked (index)->isAlwaysOnTop())
        --index;
    bool inPlace = true;
    // Walks the list from its last entry down through the children: for components {A, B} and
    // children [..., A, B, T] with T always on top, B and A match and nothing moves. An empty list
    // counts as in place.
    for (auto it = components.rbegin(); it != components.rend() && inPlace; ++it, --index)
        inPlace = index >= 0 && children.getUnchecked (index) == *it;
    if (inPlace)
        return;
    // Raised in list order, so the last entry ends topmost; false leaves keyboard focus where it
    // was.
    for (auto* component : components)
        component->toFront (false);
}

// Runs when the slider moves; ignored while updateFxEditorList itself is setting the slider, or
// when there is no slider.
void RuvonaSovelQelAudioProcessorEditor::scrollFxListFromSlider()
{
    if (fxListScrollUpdating || fxListScrollSlider == nullptr)
        return;
    const int maxRow = juce::roundToInt (fxListScrollSlider->getMaximum());
    // Undoes the inversion: maximum 2 and value 2 give first row 0, value 0 gives first row 2.
    fxListFirstVisibleRow = juce::jlimit (0, maxRow, maxRow - juce::roundToInt (fxListScrollSlider->getValue()));
    // Re-runs the whole list update so the new first row shows at once.
    updateFxEditorList();
}
