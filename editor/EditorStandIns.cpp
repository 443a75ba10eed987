// Steps of the editor whose sections are not built yet. Each keeps the editor usable: the page tabs
// switch pages, the FX ALL KILL switch works and the header shows the load.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelButton.h"
#include "gui/QelKnob.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

void RuvonaSovelQelAudioProcessorEditor::timerCallback()
{
    if (cpuLabel != nullptr)
    {
        const auto cpu = audioProcessor.cpuLoadPercent.load (std::memory_order_relaxed);
        const auto voices = audioProcessor.activeVoiceCount.load (std::memory_order_relaxed);
        cpuLabel->setText ("CPU " + juce::String (juce::roundToInt (cpu)) + "% / " + juce::String (voices) + " voices",
                           juce::dontSendNotification);
    }
    if (audioProcessor.activeVoiceCount.load (std::memory_order_relaxed) == 0)
    {
        updateOscillatorEnabledLook();
        for (int oscillator = 0; oscillator < 3; ++oscillator)
            updateOctaveSelector (oscillator);
    }
    updateFxKillButton();
}

void RuvonaSovelQelAudioProcessorEditor::updateMotionBindings() {}
void RuvonaSovelQelAudioProcessorEditor::updateLfoBindings() {}
void RuvonaSovelQelAudioProcessorEditor::updateFxSlotSelection() {}
void RuvonaSovelQelAudioProcessorEditor::loadBrowserFavourites() {}
void RuvonaSovelQelAudioProcessorEditor::initialisePresetSelectors() {}
void RuvonaSovelQelAudioProcessorEditor::refreshBrowserList() {}
void RuvonaSovelQelAudioProcessorEditor::refreshDisplays() {}
void RuvonaSovelQelAudioProcessorEditor::refreshValueReadouts() {}
void RuvonaSovelQelAudioProcessorEditor::updateFxEditorList() {}
void RuvonaSovelQelAudioProcessorEditor::showBrowserPage() {}
void RuvonaSovelQelAudioProcessorEditor::refreshPresetSelectors() {}
void RuvonaSovelQelAudioProcessorEditor::applyFxTypeDefaults (int, int) {}

bool RuvonaSovelQelAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void RuvonaSovelQelAudioProcessorEditor::filesDropped (const juce::StringArray&, int, int) {}
