// The editor's one poll of the processor. While a voice sounds only the load readout, the FX kill
// switch and undo/redo follow; previews, readouts and FX rows catch up once the last voice ends,
// so playing never competes with repaints caused by the poll.

#include "editor/EditorReadouts.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelKnob.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

void RuvonaSovelQelAudioProcessorEditor::timerCallback()
{
    // An editor on no window of its own (embedded, or headless) counts as focused.
    const auto* peer = getPeer();
    const bool focused = peer == nullptr || peer->isFocused();

    if (cpuLabel != nullptr)
    {
        const auto text = rsq::editor::cpuReadoutText (audioProcessor.cpuLoadPercent.load (std::memory_order_relaxed),
                                                       audioProcessor.activeVoiceCount.load (std::memory_order_relaxed));
        if (cpuLabel->getText() != text)
            cpuLabel->setText (text, juce::dontSendNotification);
    }
    if (! focused)
        return;

    const bool silent = audioProcessor.activeVoiceCount.load (std::memory_order_relaxed) <= 0;
    if (silent)
    {
        updateOscillatorEnabledLook();
        for (int oscillator = 0; oscillator < 3; ++oscillator)
            updateOctaveSelector (oscillator);
        refreshDisplays();
        refreshValueReadouts();
    }
    updateFxKillButton();
    updateUndoRedoButtons();
    if (silent && isFxPageSelected())
        updateFxEditorList();
}

void RuvonaSovelQelAudioProcessorEditor::setStatusText (const juce::String& text)
{
    if (statusLabel != nullptr)
        statusLabel->setText (text, juce::dontSendNotification);
}
