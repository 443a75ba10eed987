// What the FX page's own controls do: the slot buttons select (and drag) a slot, a type chosen in a
// rack combo gives the slot the type's starting sound, and each row's MODE, PRESET and delay timing
// controls write the slot and its shared effect group. Each user action is one named undo step.

#include "editor/FxEditorTables.h"
#include "editor/FxFormatters.h"
#include "editor/FxSlotParamWriter.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "processor/ChoiceLists.h"

#include <tuple>

namespace
{
// Says, for one effect type, which shared parameter holds its algorithm and which numbered slot
// parameter (fxN_param_NN) keeps the slot's own copy of it.
struct AlgorithmTarget
{
    int fxType;
    const char* sharedParameterId;
    int slotParameter; // 0: the slot keeps no copy
};

// clang-format off
// The Dual Delay's algorithm is shared by every delay slot, so no slot keeps its own.
constexpr AlgorithmTarget algorithmTargets[] = {
    { 1, "delay_saturation_type", 0 },
    { 2, "reverb_type",          12 },
    { 4, "mbsat_type",            8 },
    { 5, "dist_type",             7 },
};
// clang-format on

// Shared flags of the two delay lines by timing kind (sync, dotted, triplet) and side.
constexpr const char* delayFlagIds[3][2] = { { "delay_sync_l", "delay_sync_r" },
                                             { "delay_dot_l", "delay_dot_r" },
                                             { "delay_tri_l", "delay_tri_r" } };
constexpr int firstTimingSlotParameter = 9; // 09 sync, 10 dotted, 11 triplet

// For example, slot 3 gives "fx3", the start of every id of that slot.
juce::String prefixOf (int slot)
{
    return "fx" + juce::String (slot);
}
} // namespace

// The rack's slot buttons and each row's FX button both select their slot. The editor also becomes
// a mouse listener on them, so it receives their drags. MODE, PRESET and delay toggle actions are
// ignored while startupSuppressed is set. Widgets that were never built, and so are null, are
// skipped.
void RuvonaSovelQelAudioProcessorEditor::installFxRackBehaviours()
{
    const auto installSlotButton = [this] (rsq::gui::QelButton* button, int slot)
    {
        if (button == nullptr)
            return;
        button->addMouseListener (this, false);
        button->onClick = [this, slot] { selectFxSlot (slot); };
    };
    // Rack button i stands for slot i + 1.
    for (size_t i = 0; i < fxSlotButtons.size(); ++i)
        installSlotButton (fxSlotButtons[i], (int) i + 1);

    for (int i = 0; i < (int) fxEditorRows.size(); ++i)
    {
        const int slot = i + 1;
        auto& row = fxEditorRows[(size_t) i];
        installSlotButton (row.slotButton, slot);
        if (row.modeCombo != nullptr)
            row.modeCombo->onChange = [this, slot]
            {
                if (! startupSuppressed)
                    setFxAlgorithm (slot);
            };
        if (row.presetCombo != nullptr)
            row.presetCombo->onChange = [this, slot]
            {
                if (! startupSuppressed)
                    applyFxPresetForSelectedSlot (slot);
            };
        for (int j = 0; j < (int) row.delayButtons.size(); ++j)
            if (auto* toggle = row.delayButtons[(size_t) j])
                toggle->onClick = [this, slot, j]
                {
                    if (! startupSuppressed)
                        setDelaySyncMode (slot, j);
                };
    }
}

// The first block only names the undo step. Its ScopedValueSetter leaves undoStepOpen true if it
// already was, or if the type parameter already holds the chosen value, and restores the earlier
// value when the block ends. The second block holds undoStepOpen true while the type, the current
// slot and the type's starting values are written, so that they join that step.
void RuvonaSovelQelAudioProcessorEditor::chooseFxType (int slot, int type)
{
    const auto typeId = prefixOf (slot) + "_type";
    const auto typeNames = rsq::params::fxTypeChoices();
    // The clamp only picks a name for the step title. An out-of-range type borrows the name at the
    // nearer end of the list, while the unclamped type is still what gets written.
    const auto name = "FX" + juce::String (slot) + " type: " + typeNames[juce::jlimit (0, typeNames.size() - 1, type)];
    {
        // The combo's parameter attachment hears the choice first and has opened the step: name it.
        const bool attachmentOpenedStep = roundedParameterValueOr (typeId, -1) == type;
        const juce::ScopedValueSetter<bool> renameOnly (undoStepOpen, undoStepOpen || attachmentOpenedStep);
        beginUndoStep (name);
    }
    {
        const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
        setParameterFromUi (typeId, (float) type);
        currentFxSlot = slot;
        applyFxTypeDefaults (slot, type);
    }
    updateFxSlotSelection();
    refreshDisplays();
    updateUndoRedoButtons();
}

// Combo ids are 1-based, and id 0 (nothing selected) returns early. The slot copy is k / count:
// with four modes, id 2 stores 0.5 and id 4 stores 1.0. The shared parameter receives the index k
// - 1, so id 2 writes 1.
void RuvonaSovelQelAudioProcessorEditor::setFxAlgorithm (int slot)
{
    if (startupSuppressed)
        return;
    slot = juce::jlimit (1, 6, slot);
    auto* combo = fxEditorRows[(size_t) (slot - 1)].modeCombo;
    if (combo == nullptr || combo->getSelectedId() <= 0)
        return;

    currentFxSlot = slot;
    const auto prefix = prefixOf (slot);
    const int type = roundedParameterValueOr (prefix + "_type", 0);
    const int k = combo->getSelectedId();
    // At least 1, so that a type without mode names does not divide by zero.
    const int count = juce::jmax (1, rsq::editor::fxModeNamesForType (type).size());
    const float x = (float) juce::jmin (juce::jmax (k, 1), count) / (float) count;

    // The fxType values in the table are distinct, so at most one entry matches. A type that is
    // not listed writes nothing, but the displays are still refreshed. Dual Delay (type 1) has
    // slotParameter 0 and so writes only the shared algorithm.
    for (const auto& target : algorithmTargets)
    {
        if (target.fxType != type)
            continue;
        beginUndoStep ("FX" + juce::String (slot) + " algorithm: " + combo->getText());
        const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
        if (target.slotParameter > 0)
            rsq::editor::FxSlotParamWriter { *this, prefix }.set (target.slotParameter, x);
        setParameterFromUi (target.sharedParameterId, (float) juce::jlimit (0, count - 1, k - 1));
    }
    refreshValueReadouts();
    updateFxSlotSelection();
    refreshDisplays();
    updateUndoRedoButtons();
}

// The chosen index is remembered for the slot even when the slot's type has no preset function
// (types other than 1, 2, 4 and 5). In that case only the selection and the undo buttons are
// updated.
void RuvonaSovelQelAudioProcessorEditor::applyFxPresetForSelectedSlot (int slot)
{
    if (startupSuppressed)
        return;
    slot = juce::jlimit (1, 6, slot);
    auto* combo = fxEditorRows[(size_t) (slot - 1)].presetCombo;
    if (combo == nullptr || combo->getSelectedId() <= 0)
        return;

    const int index = combo->getSelectedId() - 1;
    currentFxSlot = slot;
    fxEffectPresetIndex[(size_t) (slot - 1)] = index;
    {
        beginUndoStep ("FX" + juce::String (slot) + " effect preset: " + combo->getText());
        const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
        switch (roundedParameterValueOr (prefixOf (slot) + "_type", 0))
        {
            case 1: applyDelayFxPreset (index); break;
            case 2: applyReverbFxPreset (index); break;
            case 4: applySaturatorFxPreset (index); break;
            case 5: applyDistortionFxPreset (index); break;
            default: break;
        }
    }
    updateFxSlotSelection();
    updateUndoRedoButtons();
}

// Only Dual Delay slots (type 1) respond. The three timing pairs are read from slot parameters
// 09..11, the clicked flag is changed, and then every pair and all six shared delay flags are
// written again, so both places agree after the step.
void RuvonaSovelQelAudioProcessorEditor::setDelaySyncMode (int slot, int toggleIndex)
{
    if (startupSuppressed || slot < 1 || slot > 6 || toggleIndex < 0 || toggleIndex > 5)
        return;
    currentFxSlot = slot;
    const auto prefix = prefixOf (slot);
    if (roundedParameterValueOr (prefix + "_type", 0) != 1)
        return;
    auto* toggle = fxEditorRows[(size_t) (slot - 1)].delayButtons[(size_t) toggleIndex];
    if (toggle == nullptr)
        return;

    // [kind][side]: kind 0 sync, 1 dotted, 2 triplet; side 0 left, 1 right.
    bool timing[3][2];
    for (int kind = 0; kind < 3; ++kind)
    {
        const auto id = rsq::editor::fxSlotParamId (prefix, firstTimingSlotParameter + kind);
        std::tie (timing[kind][0], timing[kind][1]) = rsq::editor::decodeStereoToggle (parameterValueOr (id, 0.0f));
    }
    // For example, toggleIndex 4 is side 1 and kind 1, the right-hand dotted flag. Switching it on
    // clears timing[2][1], the right-hand triplet flag. Sync (kind 0) clears nothing.
    const int side = toggleIndex / 3;
    const int kind = toggleIndex % 3;
    // The toggle's current state is taken as the flag's new value.
    const bool on = toggle->getToggleState();
    timing[kind][side] = on;
    // Dotted and triplet exclude each other on one side only.
    if (on && kind > 0)
        timing[3 - kind][side] = false;

    {
        beginUndoStep ("FX" + juce::String (slot) + " delay timing");
        const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
        const rsq::editor::FxSlotParamWriter slotParams { *this, prefix };
        // encodeStereoToggle turns each pair into one value. For example, dotted left only is
        // stored as 0.333.
        for (int k = 0; k < 3; ++k)
            slotParams.set (firstTimingSlotParameter + k, rsq::editor::encodeStereoToggle (timing[k][0], timing[k][1]));
        for (int k = 0; k < 3; ++k)
            for (int s = 0; s < 2; ++s)
                setParameterFromUi (delayFlagIds[k][s], timing[k][s] ? 1.0f : 0.0f);
    }
    refreshValueReadouts();
    updateFxEditorList();
    refreshDisplays();
    updateUndoRedoButtons();
}
