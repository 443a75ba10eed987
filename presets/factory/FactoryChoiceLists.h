#pragma once

#include <juce_core/juce_core.h>

namespace rsq::presets
{
// The choice lists the factory recipes look texts up in. The parameter table's list functions
// build a fresh array on every call, and a bank construction looks texts up thousands of times,
// so the factory keeps one copy of each, built on first use (thread-safe) and never changed.
struct FactoryChoiceLists
{
    juce::StringArray waves;
    juce::StringArray oscillatorCategories;
    juce::StringArray unisonVoices;
    juce::StringArray filterModels;
    juce::StringArray insertTypes;
    juce::StringArray oscillatorShapes;
    juce::StringArray fxTypes;
    juce::StringArray cpuQualities;
    juce::StringArray modSources;
    juce::StringArray modTargets;
    juce::StringArray lfoShapes;
    juce::StringArray noteRates;
    juce::StringArray reverbTypes;
    juce::StringArray distortionTypes;
    juce::StringArray distortionOversampling;
    juce::StringArray delaySaturations;
    juce::StringArray eqBandTypes;
    juce::StringArray presetCategories;
    juce::StringArray arpModes;
};

const FactoryChoiceLists& factoryChoiceLists();
} // namespace rsq::presets
