// Steps of the editor whose sections are not built yet. Each keeps the editor usable: the page tabs
// switch pages and the FX ALL KILL switch works.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "presets/PresetRecord.h"

void RuvonaSovelQelAudioProcessorEditor::updateFxSlotSelection() {}
void RuvonaSovelQelAudioProcessorEditor::loadBrowserFavourites() {}
void RuvonaSovelQelAudioProcessorEditor::applyFxTypeDefaults (int, int) {}
void RuvonaSovelQelAudioProcessorEditor::updatePatchSummary (const rsq::presets::PresetRecord*) {}

// Until stored ratings exist, a preset's rating is its favourite flag.
int RuvonaSovelQelAudioProcessorEditor::presetRating (bool, int, int, const rsq::presets::PresetRecord& record) const
{
    return record.favorite ? 5 : 0;
}

bool RuvonaSovelQelAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void RuvonaSovelQelAudioProcessorEditor::filesDropped (const juce::StringArray&, int, int) {}
