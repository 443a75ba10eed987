// The selected FX slot, swapping two slots' settings, and the look-ups that turn a pressed
// component or a pointer position into a slot. A swap moves exactly the twenty settings of each
// slot and their remembered effect presets: the type combos follow the written types without
// running the type defaults, which answer only the user's own type choice.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"

namespace
{
constexpr const char* slotSettingSuffixes[] = {
    "_enabled",  "_type",     "_mix",      "_to_master", "_param_01", "_param_02", "_param_03",
    "_param_04", "_param_05", "_param_06", "_param_07",  "_param_08", "_param_09", "_param_10",
    "_param_11", "_param_12", "_param_13", "_param_14",  "_param_15", "_param_16",
};
constexpr size_t slotSettingCount = std::size (slotSettingSuffixes);

int clampSlot (int slot)
{
    return juce::jlimit (1, 6, slot);
}

bool showsPoint (const juce::Component* widget, juce::Point<int> screenPoint)
{
    return widget != nullptr && widget->isShowing() && widget->getScreenBounds().contains (screenPoint);
}

bool isOrHolds (const juce::Component* candidate, const juce::Component* component)
{
    return candidate != nullptr && (candidate == component || candidate->isParentOf (component));
}
} // namespace

void RuvonaSovelQelAudioProcessorEditor::selectFxSlot (int slot)
{
    // The click that ends a slot drag selects nothing.
    if (ignoreFxSlotClickAfterDrag)
    {
        ignoreFxSlotClickAfterDrag = false;
        return;
    }
    currentFxSlot = clampSlot (slot);
    updateFxSlotSelection();
    if (statusLabel != nullptr)
        statusLabel->setText ("FX slot " + juce::String (currentFxSlot), juce::dontSendNotification);
}

void RuvonaSovelQelAudioProcessorEditor::updateFxSlotSelection()
{
    for (size_t i = 0; i < fxSlotButtons.size(); ++i)
    {
        if (auto* button = fxSlotButtons[i])
        {
            const bool selected = (int) i + 1 == currentFxSlot;
            button->setToggleState (selected, juce::dontSendNotification);
            button->getProperties().set ("selectedFxSlot", selected);
        }
    }
    refreshValueReadouts();
    updateFxEditorList();
}

void RuvonaSovelQelAudioProcessorEditor::swapFxSlots (int a, int b)
{
    a = clampSlot (a);
    b = clampSlot (b);
    if (a == b || startupSuppressed)
        return;

    const auto prefixA = "fx" + juce::String (a);
    const auto prefixB = "fx" + juce::String (b);
    std::array<float, slotSettingCount> settingsA {}, settingsB {};
    for (size_t k = 0; k < slotSettingCount; ++k)
    {
        settingsA[k] = parameterValueOr (prefixA + slotSettingSuffixes[k], 0.0f);
        settingsB[k] = parameterValueOr (prefixB + slotSettingSuffixes[k], 0.0f);
    }

    const auto swapped = "FX" + juce::String (a) + " swapped with FX" + juce::String (b);
    beginUndoStep (swapped);
    {
        const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
        for (size_t k = 0; k < slotSettingCount; ++k)
        {
            setParameterFromUi (prefixA + slotSettingSuffixes[k], settingsB[k]);
            setParameterFromUi (prefixB + slotSettingSuffixes[k], settingsA[k]);
        }
    }
    std::swap (fxEffectPresetIndex[(size_t) (a - 1)], fxEffectPresetIndex[(size_t) (b - 1)]);
    // The selection follows the slot it was on; from elsewhere it goes to where the dragged slot landed.
    currentFxSlot = currentFxSlot == b ? a : b;

    refreshParameterAttachments();
    updateFxSlotSelection();
    refreshDisplays();
    updateUndoRedoButtons();
    if (statusLabel != nullptr)
        statusLabel->setText (swapped, juce::dontSendNotification);
}

int RuvonaSovelQelAudioProcessorEditor::fxSlotIndexAt (juce::Point<int> editorPosition) const
{
    const auto screenPoint = localPointToGlobal (editorPosition);
    for (size_t i = 0; i < fxSlotButtons.size(); ++i)
        if (showsPoint (fxSlotButtons[i], screenPoint))
            return (int) i + 1;

    // The divider and the separator lie between a row's widgets and belong to no slot.
    for (size_t j = 0; j < fxEditorRows.size(); ++j)
    {
        const auto& row = fxEditorRows[j];
        const std::initializer_list<const juce::Component*> widgets { row.slotButton,  row.enableButton, row.titleLabel,
                                                                      row.modeCombo,   row.presetCombo,  row.eqCurve,
                                                                      row.reverbSpace, row.saturatorCurve };
        for (const auto* widget : widgets)
            if (showsPoint (widget, screenPoint))
                return (int) j + 1;
        for (const auto* knob : row.paramKnobs)
            if (showsPoint (knob, screenPoint))
                return (int) j + 1;
        for (const auto* toggle : row.delayButtons)
            if (showsPoint (toggle, screenPoint))
                return (int) j + 1;
    }
    return -1;
}

int RuvonaSovelQelAudioProcessorEditor::fxSlotIndexOfComponent (const juce::Component* component) const
{
    if (component == nullptr)
        return -1;
    for (size_t i = 0; i < fxSlotButtons.size(); ++i)
        if (isOrHolds (fxSlotButtons[i], component))
            return (int) i + 1;
    for (size_t j = 0; j < fxEditorRows.size(); ++j)
        if (isOrHolds (fxEditorRows[j].slotButton, component))
            return (int) j + 1;
    return -1;
}
