// The preset action buttons' enabled states, and undo and redo. Every user action is one named
// undo step: it flushes the parameter state, so the changes before it stay in their own step, and
// opens a transaction named after itself. The parameter state records its values only when it
// flushes, so undo, redo and their buttons flush first too.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

void RuvonaSovelQelAudioProcessorEditor::updatePresetActionButtons()
{
    if (presetCombo == nullptr)
        return;
    bool enabled = presetCombo->getSelectedId() > 0;
    if (enabled)
    {
        const int id = selectedBankId();
        const auto& manager = audioProcessor.presetManager;
        if (id == 1)
            enabled = manager.factory.presets.size() > 1;
        else if (id == 2)
            enabled = ! manager.user.entries.empty();
        else
        {
            const int expansion = id - 3;
            const auto& banks = audioProcessor.expansionBankStore.banks;
            enabled = expansion < (int) banks.size() && ! banks[(size_t) expansion].presets.empty();
        }
    }
    for (auto* button : { deleteButton, browserDeleteButton, browserRenameButton })
        if (button != nullptr)
            button->setEnabled (enabled);
}

void RuvonaSovelQelAudioProcessorEditor::flushParameterState()
{
    // Copying the state is the parameter state's only public way to flush its values.
    audioProcessor.parameters.copyState();
}

void RuvonaSovelQelAudioProcessorEditor::beginUndoStep (const juce::String& name)
{
    auto& undo = audioProcessor.undoManager;
    if (undoStepOpen)
    {
        undo.setCurrentTransactionName (name);
        return;
    }
    flushParameterState();
    undo.beginNewTransaction (name);
}

void RuvonaSovelQelAudioProcessorEditor::beginUndoStepFor (const juce::String& parameterId)
{
    const auto* parameter = audioProcessor.parameters.getParameter (parameterId);
    beginUndoStep (parameter != nullptr ? parameter->getName (64) : parameterId);
}

void RuvonaSovelQelAudioProcessorEditor::updateUndoRedoButtons()
{
    flushParameterState();
    if (undoButton != nullptr)
        undoButton->setEnabled (audioProcessor.undoManager.canUndo());
    if (redoButton != nullptr)
        redoButton->setEnabled (audioProcessor.undoManager.canRedo());
}

namespace
{
// What undo and redo say and do: they differ only in direction.
struct HistoryStep
{
    const char* verb;
    bool (juce::UndoManager::*canStep)() const;
    juce::String (juce::UndoManager::*description)() const;
    bool (juce::UndoManager::*step)();
};

const HistoryStep undoStep { "Undo", &juce::UndoManager::canUndo, &juce::UndoManager::getUndoDescription,
                             &juce::UndoManager::undo };
const HistoryStep redoStep { "Redo", &juce::UndoManager::canRedo, &juce::UndoManager::getRedoDescription,
                             &juce::UndoManager::redo };
} // namespace

void RuvonaSovelQelAudioProcessorEditor::undoEdit() { stepUndoHistory (false); }
void RuvonaSovelQelAudioProcessorEditor::redoEdit() { stepUndoHistory (true); }

void RuvonaSovelQelAudioProcessorEditor::stepUndoHistory (bool redo)
{
    const auto& how = redo ? redoStep : undoStep;
    flushParameterState();
    auto& history = audioProcessor.undoManager;
    const juce::String verb (how.verb);
    if (! (history.*how.canStep)())
    {
        updateUndoRedoButtons();
        if (statusLabel != nullptr)
            statusLabel->setText ("Nothing to " + verb.toLowerCase(), juce::dontSendNotification);
        return;
    }
    const auto name = (history.*how.description)();
    if (! (history.*how.step)())
        return;
    updateOscillatorEnabledLook();
    refreshDisplays();
    refreshValueReadouts();
    updateUndoRedoButtons();
    if (statusLabel != nullptr)
        statusLabel->setText (name.isNotEmpty() ? verb + ": " + name : verb, juce::dontSendNotification);
}
