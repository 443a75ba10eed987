#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

// The ordered display texts of every enumerated setting. A choice parameter stores the index of
// its text, so the position of each text is part of the parameter, preset and state formats and
// must never change. Every call builds a fresh array; nothing is cached.
namespace rsq::params
{
// A list of texts that memory running out cannot damage. JUCE 7 builds an array from C strings by
// counting each element before its String is made, so a String allocation that throws there leaves
// an array that later frees a String never made: the heap is corrupt and the host goes down. Here
// the room is taken first and each String is made before it is moved in, which cannot throw.
juce::StringArray choiceList (std::initializer_list<const char*> texts);

juce::StringArray oscillatorCategoryChoices();
juce::StringArray waveformChoices();
juce::StringArray unisonVoiceChoices();
juce::StringArray filterModelChoices();
juce::StringArray insertTypeChoices();
juce::StringArray oscillatorShapeChoices();
juce::StringArray fxTypeChoices();
juce::StringArray cpuQualityChoices();
juce::StringArray modSourceChoices();
juce::StringArray modTargetChoices();
juce::StringArray presetCategoryChoices();
juce::StringArray filterDestinationChoices();
juce::StringArray lfoShapeChoices();
juce::StringArray lfoSyncChoices();
juce::StringArray delaySyncChoices();
juce::StringArray reverbTypeChoices();
juce::StringArray distortionTypeChoices();
juce::StringArray delaySaturationChoices();
juce::StringArray saturatorTypeChoices();
juce::StringArray bankKindChoices();
juce::StringArray noteRateChoices();
juce::StringArray arpModeChoices();
juce::StringArray eqBandTypeChoices();
} // namespace rsq::params
