// After a preset load, a typed slot whose 16 own parameters are all zero would run on its
// effect's shared group, and a silent mix or to-master level would hide it altogether. The fill
// copies the group's current settings into the slot's own scale so the slot keeps that sound when
// it is edited, and makes the slot audible. A slot that already has own values is the user's (or
// the preset's) and is left alone. Only values that really change are written, so a second fill
// costs reads only and adds nothing to the undo history.

#include "editor/FxSlotFillTables.h"
#include "editor/FxSlotParamWriter.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Closer than this, a stored value counts as already filled (the slot parameters step by 0.001).
constexpr float fillTolerance = 0.0005f;
constexpr float writeLimit = 100000.0f;
constexpr int equaliserType = 3;
} // namespace

void RuvonaSovelQelAudioProcessorEditor::syncFxSlotParamsFromEffects()
{
    const auto read = [this] (const char* id) { return parameterValueOr (id, 0.0f); };
    for (int slot = 1; slot <= 6; ++slot)
    {
        const auto prefix = "fx" + juce::String (slot);
        const int type = (int) std::lround (parameterValueOr (prefix + "_type", 0.0f));
        if (type < 1 || type > 8 || slotHasOwnParams (prefix))
            continue;

        ensureSlotLevels (prefix, type, rsq::editor::slotLevelHintValue (rsq::editor::slotLevelHint (type), read));
        for (const auto& row : rsq::editor::slotFillRows (type))
            writeSlotParamIfChanged (prefix, row.index, rsq::editor::slotFillValue (row, read));
    }
}

void RuvonaSovelQelAudioProcessorEditor::ensureSlotLevels (const juce::String& slotPrefix, int effectType, float levelHint)
{
    if (levelHint > fillTolerance && parameterValueOr (slotPrefix + "_mix", 0.0f) < 0.01f)
        setParameterIfChanged (slotPrefix + "_mix", effectType == equaliserType ? 1.0f : 0.72f);
    if (parameterValueOr (slotPrefix + "_to_master", 0.0f) < 0.01f)
        setParameterIfChanged (slotPrefix + "_to_master", 1.0f);
}

void RuvonaSovelQelAudioProcessorEditor::writeSlotParamIfChanged (const juce::String& slotPrefix, int index, float value)
{
    setParameterIfChanged (rsq::editor::fxSlotParamId (slotPrefix, index), std::clamp (value, 0.0f, 1.0f));
}

void RuvonaSovelQelAudioProcessorEditor::setParameterIfChanged (const juce::String& parameterId, float value)
{
    const auto* current = audioProcessor.parameters.getRawParameterValue (parameterId);
    if (current == nullptr)
        return;
    value = std::clamp (value, -writeLimit, writeLimit);
    if (std::abs (current->load (std::memory_order_relaxed) - value) > fillTolerance)
        setParameterFromUi (parameterId, value);
}

bool RuvonaSovelQelAudioProcessorEditor::slotHasOwnParams (const juce::String& slotPrefix) const
{
    for (int index = 1; index <= 16; ++index)
        if (std::abs (parameterValueOr (rsq::editor::fxSlotParamId (slotPrefix, index), 0.0f)) > fillTolerance)
            return true;
    return false;
}
