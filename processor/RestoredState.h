#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace rsq
{
// A parameter state from a host, made whole before any of it is applied, so that applying it needs
// no memory and a load changes either nothing or everything. Left to itself, JUCE's state replacement
// allocates while it applies a state that leaves a parameter out or holds a value the parameter
// rounds (it then writes the rounded value back through the undo history), and memory running out
// there leaves some parameters loaded and others not.
class RestoredState
{
public:
    // What a state sets: a parameter of the processor and the value JUCE compares its tree with, by
    // the parameter's index, looked up once for the processor's life.
    struct Target
    {
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* value = nullptr;
    };
    static std::vector<Target> targetsOf (juce::AudioProcessorValueTreeState& parameters,
                                          const juce::Array<juce::AudioProcessorParameter*>& processorParameters);

    // Gives every target a child of the state with a value: a parameter the state leaves out, or
    // holds with no value, takes its default, as JUCE would have it. May run out of memory; changes
    // nothing outside the state.
    RestoredState (juce::ValueTree state, juce::AudioProcessorValueTreeState& parameters, const std::vector<Target>& targets);

    // Sets each parameter as JUCE's replacement would, writes the value it took into the state, then
    // replaces the parameter state with it: JUCE then finds every parameter already holding its
    // tree's value and has nothing to write. Allocates nothing (but what a listener does).
    void apply();

private:
    struct Entry
    {
        Target target;
        juce::ValueTree child; // holds a value
        float stored;
    };

    juce::ValueTree state;
    juce::AudioProcessorValueTreeState& parameters;
    std::vector<Entry> entries;
};
} // namespace rsq
