/*
 * Builds a slot parameter's id from the slot prefix and the two-digit index, and hands the plain
 * value to the editor as a user edit.
 */
#include "editor/FxSlotParamWriter.h"

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"

namespace rsq::editor
{
juce::String fxSlotParamId (const juce::String& slotPrefix, int index)
{
    return slotPrefix + "_param_" + juce::String (index).paddedLeft ('0', 2);
}

void FxSlotParamWriter::set (int index, float plainValue) const
{
    editor.setParameterFromUi (fxSlotParamId (slotPrefix, index), plainValue);
}
} // namespace rsq::editor
