// Steps of the editor whose sections are not built yet. Each keeps the editor usable: the page tabs
// switch pages and the FX ALL KILL switch works.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "presets/PresetRecord.h"

bool RuvonaSovelQelAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void RuvonaSovelQelAudioProcessorEditor::filesDropped (const juce::StringArray&, int, int) {}
