#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace rsq::presets
{
// Stand-in holding only what the processor needs until the preset system lands: the parameter
// state it will write presets into and the current bank.
class PresetManager
{
public:
    explicit PresetManager (juce::AudioProcessorValueTreeState& state) : parameters (&state) {}

    // 0 = factory bank, 1 = user presets.
    int currentBank = 0;

private:
    juce::AudioProcessorValueTreeState* parameters = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
} // namespace rsq::presets
