#include "processor/RuvonaSovelQelAudioProcessor.h"

#include "platform/XmlChars.h"
#include "processor/StateBlockXml.h"

#include <cmath>

namespace
{
const juce::Identifier bankSelectorIdAttribute { "ui_bank_selector_id" };
const juce::Identifier presetIndexAttribute { "ui_preset_index" };
const juce::Identifier presetCategoryAttribute { "ui_preset_category" };
const juce::Identifier expansionBankNameAttribute { "ui_expansion_bank_name" };
const juce::Identifier parameterValueAttribute { "value" };

// A saved state is outside input: a value that is not a finite number ("nan", "inf") must never
// reach a parameter. Such a value is ignored: the parameter keeps the value it has now.
void replaceNonFiniteValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
    {
        if (! child.hasProperty (parameterValueAttribute))
            continue;

        const auto stored = static_cast<double> (child.getProperty (parameterValueAttribute));
        if (std::isfinite (stored))
            continue;

        if (auto* parameter = parameters.getParameter (child.getProperty ("id").toString()))
            child.setProperty (parameterValueAttribute, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
        else
            child.removeProperty (parameterValueAttribute, nullptr);
    }
}

// The selection as it is kept: clamped and trimmed, with a category always named.
PresetUiState clampedPresetUiState (int bankSelectorId, int presetIndex, const juce::String& category,
                                    const juce::String& expansionBankName)
{
    PresetUiState next;
    next.bankSelectorId = bankSelectorId >= 2 ? bankSelectorId : 1;
    next.presetIndex = presetIndex > 0 ? presetIndex : 0;
    next.category = category.trim();
    if (next.category.isEmpty())
        next.category = bankSelectorId == 1 ? "Init" : "User";
    next.expansionBankName = expansionBankName.trim();
    return next;
}
} // namespace

PresetUiState RuvonaSovelQelAudioProcessor::getPresetUiState() const
{
    const juce::ScopedLock lock (presetUiLock);
    return presetUiState;
}

void RuvonaSovelQelAudioProcessor::setPresetUiState (int bankSelectorId, int presetIndex,
                                                     const juce::String& category,
                                                     const juce::String& expansionBankName)
{
    const auto next = clampedPresetUiState (bankSelectorId, presetIndex, category, expansionBankName);
    const juce::ScopedLock lock (presetUiLock);
    presetUiState = next;
}

void RuvonaSovelQelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    const auto selection = getPresetUiState();

    state.setProperty (bankSelectorIdAttribute, selection.bankSelectorId, nullptr);
    state.setProperty (presetIndexAttribute, selection.presetIndex, nullptr);
    state.setProperty (presetCategoryAttribute, selection.category, nullptr);
    state.setProperty (expansionBankNameAttribute, selection.expansionBankName, nullptr);

    if (auto xml = state.createXml())
    {
        // A selection text with a control character would otherwise make the block unreadable.
        rsq::platform::removeNonXmlChars (*xml);
        copyXmlToBinary (*xml, destData);
    }
}

void RuvonaSovelQelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A block the strict reader refuses changes nothing, in the stand-alone program too.
    const auto kept = sizeInBytes > 0 ? rsq::readStateBlockXml (data, (std::size_t) sizeInBytes) : rsq::platform::KeptXml {};
    if (! kept.readable)
        return;

    if (isStandalone())
    {
        applyInitPatch (true);
        return;
    }

    if (kept.root == nullptr)
        return;

    auto state = juce::ValueTree::fromXml (*kept.root);
    if (! state.isValid())
        return;

    const int bankSelectorId = state.getProperty (bankSelectorIdAttribute, 1);
    const int presetIndex = state.getProperty (presetIndexAttribute, 0);
    const auto category = state.getProperty (presetCategoryAttribute, "Init").toString();
    const auto expansionBankName = state.getProperty (expansionBankNameAttribute, juce::String()).toString();

    // Whatever can run out of memory is done before the state is applied, so that a load either
    // changes nothing or applies all of it: storing the selection made here copies only shared
    // strings.
    const auto selection = clampedPresetUiState (bankSelectorId, presetIndex, category, expansionBankName);
    replaceNonFiniteValues (state, parameters);
    rsq::RestoredState restored (state, parameters, stateTargets);
    restored.apply();
    {
        const juce::ScopedLock lock (presetUiLock);
        presetUiState = selection;
    }
    undoManager.clearUndoHistory();
}
