#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class RuvonaSovelQelAudioProcessor;

// Stand-in editor until the editor frame lands: the design size, the CPU and voice readout polled
// every 500 ms, and the effects-rack kill switch.
class RuvonaSovelQelAudioProcessorEditor final : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit RuvonaSovelQelAudioProcessorEditor (RuvonaSovelQelAudioProcessor& processorToEdit);
    ~RuvonaSovelQelAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void toggleFxRackKill();

private:
    void timerCallback() override;

    RuvonaSovelQelAudioProcessor& synth;
    juce::Label title, cpuReadout, statusLine;
    juce::TextButton fxKillButton { "FX ALL KILL" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RuvonaSovelQelAudioProcessorEditor)
};
