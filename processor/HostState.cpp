#include "processor/RuvonaSovelQelAudioProcessor.h"

PresetUiState RuvonaSovelQelAudioProcessor::getPresetUiState() const
{
    const juce::ScopedLock lock (presetUiLock);
    return presetUiState;
}

void RuvonaSovelQelAudioProcessor::setPresetUiState (int bankSelectorId, int presetIndex,
                                                     const juce::String& category,
                                                     const juce::String& expansionBankName)
{
    const juce::ScopedLock lock (presetUiLock);
    presetUiState = { bankSelectorId, presetIndex, category, expansionBankName };
}

void RuvonaSovelQelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void RuvonaSovelQelAudioProcessor::setStateInformation (const void*, int)
{
}
