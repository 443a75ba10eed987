#include "processor/RuvonaSovelQelAudioProcessor.h"

void RuvonaSovelQelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    fxLineResidency.populateChosenTypes();
    meterBlockCounter = 0;
    wasPlaying = false;
    overloadStrikes = 0;
    pendingOverload = {};
}

void RuvonaSovelQelAudioProcessor::releaseResources()
{
    engine.reset();
    overloadStrikes = 0;
    pendingOverload = {};
}

void RuvonaSovelQelAudioProcessor::reset()
{
    engine.reset();
    activeVoiceCount.store (0, std::memory_order_relaxed);
    wasPlaying = false;
    overloadStrikes = 0;
    pendingOverload = {};
}

void RuvonaSovelQelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const double sampleRate = getSampleRate();
    const int numSamples = buffer.getNumSamples();
    const float cpuLoad = cpuLoadPercent.load (std::memory_order_relaxed);

    const bool meteringBlock = advanceMeterCadence (numSamples);
    const int64_t startTicks = tickSource.now();

    const auto filled = parameterCache.fillSnapshot();

    // Transport stop: drop the block's incoming MIDI and silence the voices and effect tails. Only
    // the playing-to-stopped edge acts; a host without a position changes nothing.
    if (auto* host = getPlayHead())
        if (const auto position = host->getPosition())
        {
            const bool playing = position->getIsPlaying();
            if (wasPlaying && ! playing)
            {
                midi.clear();
                engine.allNotesOff();
                activeVoiceCount.store (0, std::memory_order_relaxed);
            }
            wasPlaying = playing;
        }

    // An offline render has no deadline: it keeps the sound the user set.
    const auto adaptive = isNonRealtime()
                              ? AdaptiveQualityResult { filled, false }
                              : applyAdaptiveQuality (filled, sampleRate, numSamples, cpuLoad, ! isStandalone(),
                                                      editorOpen.load (std::memory_order_relaxed));

    keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);

    // The kill clears every delay and reverb tail at once; switching it off resumes from silence.
    const bool killed = fxRackKilled.load (std::memory_order_relaxed);
    if (killed && ! engine.fxBypass)
    {
        rsq::dsp::SynthEngine::resetFxRack (engine.fxSlots);
        engine.qualityHoldSamples = 0;
    }
    engine.fxBypass = killed;

    engine.processBlock (buffer, midi, adaptive.snapshot);

    const int64_t endTicks = tickSource.now();
    updateLoadMeters (startTicks, endTicks, sampleRate, numSamples, meteringBlock, buffer, midi);
    activeVoiceCount.store (engine.activeVoiceCount, std::memory_order_relaxed);
}
