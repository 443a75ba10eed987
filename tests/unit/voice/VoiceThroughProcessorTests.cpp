/*
 * Integration tests that play notes through the whole audio processor rather than a bare voice.
 * ProcessorRig prepares one processor at 48 kHz with a fixed block size, writes parameters by id,
 * and renders one block at a time, with an optional MIDI event on the block's first sample. It
 * returns the left channel. The pitch test joins blocks together and measures only the settled
 * part. The envelope test uses one-sample blocks, so counting blocks counts samples, and it reads
 * the engine's first voice between blocks.
 */
#include "processor/ParameterWrites.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "tests/support/SteadyProcessor.h"
#include "unit/voice/VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

// The Init patch, played through the whole processor in blocks of `blockSize` samples.
struct ProcessorRig
{
    explicit ProcessorRig (int blockSizeToUse) : blockSize (blockSizeToUse)
    {
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    void set (const char* id, float plainValue) { rsq::params::setParameterValue (processor->parameters, id, plainValue); }

    // Renders one block with an optional MIDI message at its first sample; returns the left channel.
    std::vector<float> block (const juce::MidiMessage* message = nullptr)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        if (message != nullptr)
            midi.addEvent (*message, 0);
        processor->processBlock (buffer, midi);
        // Only the left channel is copied out; the right channel is discarded.
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize };
    }

    const rsq::dsp::SynthEngine& engine() const { return processor->engine; }

    std::unique_ptr<RuvonaSovelQelAudioProcessor> processor = rsq::test::makeSteadyProcessor();
    int blockSize;
};

double measuredFrequency (const std::vector<float>& x)
{
    return rsq::dsp::test::zeroCrossingFrequency (x, sampleRate);
}
} // namespace

TEST (VoiceThroughProcessor, InitPatchNotePlaysAtItsPitch)
{
    ProcessorRig rig (512);
    const auto noteOn = juce::MidiMessage::noteOn (1, 57, 0.8f);
    std::vector<float> out = rig.block (&noteOn);
    for (int b = 0; b < 100; ++b)
    {
        const auto more = rig.block();
        out.insert (out.end(), more.begin(), more.end());
    }
    // The first 4800 samples (0.1 s) are dropped, leaving the settled part of the 51712 rendered
    // samples.
    const std::vector<float> settled (out.begin() + 4800, out.end());
    const double cents = 1200.0 * std::log2 (measuredFrequency (settled) / 220.0);
    EXPECT_NEAR (cents, 0.0, 1.0);
}

TEST (VoiceThroughProcessor, EnvelopeTimesAndSilenceAfterRelease)
{
    // One-sample blocks show the sample at which each stage ends.
    ProcessorRig rig (1);
    rig.set ("envA_attack", 0.01f);  // 480 samples
    rig.set ("envA_release", 0.05f); // 2400 samples
    rig.set ("envA_attack_slope", 0.0f);
    rig.set ("envA_release_slope", 0.0f);
    const int attackSamples = 480, releaseSamples = 2400;

    const auto noteOn = juce::MidiMessage::noteOn (1, 60, 1.0f);
    rig.block (&noteOn);
    const auto& voice = rig.engine().voices[0];
    ASSERT_TRUE (voice.active);
    // The count starts at 1 because the note-on block already rendered one sample. The 10× cap
    // stops the loop if the envelope never leaves its attack stage.
    int attackEnd = 1;
    while (voice.modulators.envelopes[0].stage == rsq::dsp::EnvelopeStage::attack && attackEnd < 10 * attackSamples)
    {
        rig.block();
        ++attackEnd;
    }
    EXPECT_NEAR (attackEnd, attackSamples, 1);

    // Let the note settle before it is released.
    for (int i = 0; i < 2000; ++i)
        rig.block();
    const auto noteOff = juce::MidiMessage::noteOff (1, 60);
    float peakDuringRelease = std::abs (rig.block (&noteOff)[0]);
    // The count includes the note-off block. The loop runs until the voice reports itself
    // inactive.
    int releaseEnd = 1;
    while (voice.active && releaseEnd < 10 * releaseSamples)
    {
        peakDuringRelease = std::max (peakDuringRelease, std::abs (rig.block()[0]));
        ++releaseEnd;
    }
    EXPECT_NEAR (releaseEnd, releaseSamples, 1);
    // A peak above 0.05 shows that the note was audible during the release and did not cut off at
    // note-off.
    EXPECT_GT (peakDuringRelease, 0.05f);
    EXPECT_EQ (rig.engine().activeVoiceCount, 0);

    // Only the output stage's decaying DC-blocker tail may remain, far below hearing.
    for (int i = 0; i < 4800; ++i)
        rig.block();
    // The tail is measured only after a further 0.1 s, so it is taken well after the voice has
    // freed.
    float tail = 0.0f;
    for (int i = 0; i < 4800; ++i)
        tail = std::max (tail, std::abs (rig.block()[0]));
    EXPECT_LT (tail, 1.0e-4f);
}
