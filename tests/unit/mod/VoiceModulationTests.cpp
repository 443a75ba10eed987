/*
 * Tests for per-voice modulation. They cover step sequences advanced through evaluateStepSequences
 * on a prepared SynthVoice, the sources gathered by buildModulationSources from voice, snapshot
 * and controller state, and the averaging of effect offsets. A final end-to-end test drives the
 * audio processor with an LFO-to-pitch route, then measures vibrato depth, centre and rate from
 * zero crossings of the rendered output.
 */
#include "dsp/mod/VoiceModulationSources.h"
#include "dsp/voice/SynthVoice.h"
#include "processor/ParameterWrites.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "tests/support/SteadyProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace rsq::dsp;

namespace
{
constexpr double rate = 48000.0;

// The voice is prepared at the test sample rate before any evaluation call reads from it.
std::unique_ptr<SynthVoice> preparedVoice()
{
    auto voice = std::make_unique<SynthVoice>();
    voice->prepare (rate);
    return voice;
}

// Sequence A steps from -1 to +1. At 1500 samples per cycle, each of the two steps lasts 750
// samples.
ParameterSnapshot twoStepSequence (float gate, float smooth)
{
    ParameterSnapshot s;
    s.stepSequencesActive = true;
    auto& seq = s.stepSequences[0];
    seq.enabled = true;
    seq.rate = 0; // 32 cycles per second: 1500 samples per cycle at 48 kHz
    seq.steps = 2;
    seq.gate = gate;
    seq.smooth = smooth;
    seq.stepValues[0] = -1.0f;
    seq.stepValues[1] = 1.0f;
    return s;
}

// One cycle of sequence A, updated every sample.
std::vector<float> oneCycle (const ParameterSnapshot& s)
{
    auto voice = preparedVoice();
    std::vector<float> out;
    for (int i = 0; i < 1500; ++i)
    {
        // An interval of 1 updates the sequence on every call, so each entry is that sample's
        // value.
        evaluateStepSequences (*voice, s, 1);
        out.push_back (voice->sequenceValues[0]);
    }
    return out;
}
} // namespace

TEST (StepSequences, HardStepsFollowTheirValues)
{
    const auto out = oneCycle (twoStepSequence (1.0f, 0.0f));
    // The first step covers about samples 0 to 749 and the second 750 to 1499, so 700 and 800 fall
    // on either side of the boundary.
    EXPECT_EQ (out[10], -1.0f);
    EXPECT_EQ (out[700], -1.0f);
    EXPECT_EQ (out[800], 1.0f);
    EXPECT_EQ (out[1400], 1.0f);
}

TEST (StepSequences, SmoothRampsTowardTheNextStep)
{
    const auto out = oneCycle (twoStepSequence (1.0f, 1.0f));
    // Step 1 ramps -1 -> 1, step 2 ramps 1 -> -1; at the middle of a step the value crosses 0.
    EXPECT_NEAR (out[374], 0.0f, 0.01f);
    EXPECT_NEAR (out[1124], 0.0f, 0.01f);
    EXPECT_LT (out[100], out[600]);
    EXPECT_GT (out[850], out[1400]);
}

TEST (StepSequences, GateSilencesTheSecondHalfOfEachStep)
{
    const auto out = oneCycle (twoStepSequence (0.5f, 0.0f));
    // Gate 0.5 holds each step for its first 375 samples and outputs 0 for the rest: 200 reads -1,
    // 500 reads 0, 900 reads +1, and 1300 reads 0.
    EXPECT_EQ (out[200], -1.0f);
    EXPECT_EQ (out[500], 0.0f);
    EXPECT_EQ (out[900], 1.0f);
    EXPECT_EQ (out[1300], 0.0f);
}

TEST (StepSequences, UpdatesInJumpsOfTheInterval)
{
    auto s = twoStepSequence (1.0f, 1.0f);
    auto voice = preparedVoice();
    float previous = 0.0f;
    int changes = 0;
    for (int i = 0; i < 64; ++i)
    {
        // Each call counts one sample, and the value moves only on every eighth call, so 64 calls
        // give 8 changes.
        evaluateStepSequences (*voice, s, 8);
        if (voice->sequenceValues[0] != previous)
            ++changes;
        previous = voice->sequenceValues[0];
    }
    EXPECT_EQ (changes, 8);
    // Updates land on samples 1, 9, .. 57: the first covers one sample, the rest eight each.
    EXPECT_NEAR (voice->sequencePhases[0], 57.0f * 32.0f / 48000.0f, 1e-6f);
}

TEST (ModulationSources, VoiceSlotsAndVoiceDrift)
{
    auto voice = preparedVoice();
    ParameterSnapshot s;
    s.modulationActive = true;
    s.macros = { 0.1f, 0.2f, 0.3f };
    voice->note = 90;
    voice->velocity = 0.7f;
    voice->randomValue = 0.25f;
    voice->voiceDriftPhase = 0.25f;
    voice->modulators.envelopeValues[2] = 0.6f;
    voice->modulators.lfoValues[3] = -0.4f;
    MidiControllerState controllers;
    controllers.cc74 = 0.5f;

    // Keytrack is (note - 60) / 60, so note 90 gives 0.5 and note 0 gives -1. Random maps 0.25 to
    // 2 × 0.25 - 1 = -0.5. Envelope and LFO values are copied by index.
    const auto sources = buildModulationSources (*voice, s, controllers);
    EXPECT_EQ (sources.at (ModSource::Macro1 + 1), 0.2f);
    EXPECT_NEAR (sources.at (ModSource::Keytrack), 0.5f, 1e-6f);
    EXPECT_EQ (sources.at (ModSource::Velocity), 0.7f);
    EXPECT_EQ (sources.at (ModSource::Random), -0.5f);
    EXPECT_EQ (sources.at (ModSource::EnvelopeA + 2), 0.6f);
    EXPECT_EQ (sources.at (ModSource::LfoA + 3), -0.4f);
    EXPECT_EQ (sources.at (ModSource::Cc74), 0.5f);
    EXPECT_EQ (sources.at (ModSource::SequenceA), 0.0f);

    // The drift sine advanced by one Rich interval (4 samples) from its start phase.
    const float phase = 0.25f + 4.0f * 0.07f / 48000.0f;
    // 4 samples × 0.07 Hz / 48000 is added to the start phase of 0.25. The countdown of 3 shows
    // that the next drift step comes after further updates.
    EXPECT_NEAR (voice->voiceDriftPhase, phase, 1e-7f);
    EXPECT_NEAR (sources.at (ModSource::VoiceDrift), std::sin (6.2831853f * phase), 1e-5f);
    EXPECT_EQ (voice->voiceDriftCountdown, 3);

    voice->note = 0;
    EXPECT_EQ (buildModulationSources (*voice, s, controllers).at (ModSource::Keytrack), -1.0f);
}

TEST (ModulationSources, EffectTargetsReachTheRackSettings)
{
    // The engine averages the voices' effect sums and applies them to its effects copy.
    ParameterSnapshot s;
    s.fxSlots[0].mix = 0.2f;
    s.reverb.mix = 0.1f;
    ModulationOffsets a, b;
    a.addToTarget (ModTarget::Fx1Mix, 0.6f);
    b.addToTarget (ModTarget::Fx1Mix, 0.2f);
    b.addToTarget (ModTarget::ReverbMix, 0.4f);
    ModulationOffsets sum;
    sum.accumulate (a);
    sum.accumulate (b);
    ASSERT_TRUE (sum.hasFxOffsets());
    // Voice sums of 0.8 for FX1 mix and 0.4 for reverb are halved and added: 0.2 + 0.4 = 0.6 and
    // 0.1 + 0.2 = 0.3.
    sum.scale (0.5f);
    s.applyModulationOffsets (sum);
    EXPECT_NEAR (s.fxSlots[0].mix, 0.6f, 1e-6f);
    EXPECT_NEAR (s.reverb.mix, 0.3f, 1e-6f);
}

TEST (ModulationThroughProcessor, LfoToPitchGivesVibratoOfTheSetRateAndDepth)
{
    auto processor = rsq::test::makeSteadyProcessor();
    const auto set = [&] (const char* id, float value) { rsq::params::setParameterValue (processor->parameters, id, value); };
    set ("lfoA_enabled", 1.0f);
    set ("lfoA_sync", 0.0f);
    set ("lfoA_rate", 5.0f);
    set ("lfoA_level", 1.0f);
    set ("lfoA_wave_a", 0.0f);
    set ("lfoA_wave_b", 0.0f);
    set ("mod1_enabled", 1.0f);
    set ("mod1_source", (float) ModSource::LfoA);
    // A 5 Hz sine LFO drives PitchFine at amount 1, which should give ±100 cents around the note.
    set ("mod1_target", (float) ModTarget::PitchFine);
    set ("mod1_amount", 1.0f);

    constexpr int blockSize = 512;
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    std::vector<float> out;
    // 200 blocks of 512 samples make about 2.1 s of audio. The note-on for note 57 (220 Hz) is
    // sent only at the start of the first block.
    for (int b = 0; b < 200; ++b)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.8f), 0);
        processor->processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }

    // Instantaneous frequency from consecutive rising zero crossings, after the attack.
    std::vector<double> times, freqs;
    double previous = -1.0;
    // The first 4800 samples (0.1 s) are skipped so the attack is left out. Each rising crossing
    // is placed by linear interpolation between the two samples, at (i - 1) + y0 / (y0 - y1).
    for (size_t i = 4801; i < out.size(); ++i)
        if (out[i - 1] < 0.0f && out[i] >= 0.0f)
        {
            const double t = (double) (i - 1) + out[i - 1] / (double) (out[i - 1] - out[i]);
            if (previous >= 0.0)
            {
                times.push_back (t / rate);
                freqs.push_back (rate / (t - previous));
            }
            previous = t;
        }
    ASSERT_GT (freqs.size(), 200u);

    const auto [lo, hi] = std::minmax_element (freqs.begin(), freqs.end());
    // Half the cent distance between the highest and lowest measured frequencies is the depth.
    // Their geometric mean must sit within 5 cents of 220 Hz.
    const double depthCents = 1200.0 * std::log2 (*hi / *lo) / 2.0;
    EXPECT_NEAR (depthCents, 100.0, 8.0);
    EXPECT_NEAR (1200.0 * std::log2 (std::sqrt (*hi * *lo) / 220.0), 0.0, 5.0);

    // Vibrato rate: upward passes of the pitch through its centre per second.
    int passes = 0;
    // Each upward pass of the measured frequency through 220 Hz marks one vibrato cycle, so passes
    // per second give the LFO rate.
    for (size_t i = 1; i < freqs.size(); ++i)
        if (freqs[i - 1] < 220.0 && freqs[i] >= 220.0)
            ++passes;
    const double seconds = times.back() - times.front();
    EXPECT_NEAR (passes / seconds, 5.0, 0.3);
}
