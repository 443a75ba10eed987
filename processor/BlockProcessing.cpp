#include "processor/RuvonaSovelQelAudioProcessor.h"

// Stand-in until the engine's block processing lands: silence.
void RuvonaSovelQelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    wasPlaying = false;
    meterBlockCounter = 0;
    overloadStrikes = 0;
}

void RuvonaSovelQelAudioProcessor::releaseResources()
{
    overloadStrikes = 0;
}

void RuvonaSovelQelAudioProcessor::reset()
{
    engine.reset();
    wasPlaying = false;
    overloadStrikes = 0;
    activeVoiceCount.store (0, std::memory_order_relaxed);
}

void RuvonaSovelQelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
    midi.clear();
}
