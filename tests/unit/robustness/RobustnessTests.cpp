// Whatever the host and the user throw at it, the instrument's output stays finite and inside the
// output stage's limit, and a stage that meets a non-finite sample is playing normally again within
// one block.

#include "dsp/filters/VoiceFilter.h"
#include "dsp/osc/VoiceOscillator.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace
{
using rsq::dsp::StereoSample;

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr int oneBlock = 512;

int64_t frozenClock() { return 0; }

struct ScriptedPlayHead final : juce::AudioPlayHead
{
    bool playing = true;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        return info;
    }
};

// A value for one normalised parameter: its two edges a third of the time, otherwise anywhere.
float randomNormalised (std::mt19937& rng)
{
    const float u = std::uniform_real_distribution<float> (0.0f, 1.0f) (rng);
    if (u < 0.15f)
        return 0.0f;
    if (u < 0.3f)
        return 1.0f;
    return std::uniform_real_distribution<float> (0.0f, 1.0f) (rng);
}

void addRandomMidi (juce::MidiBuffer& midi, std::mt19937& rng, int numSamples)
{
    std::uniform_int_distribution<int> count (0, 6), kind (0, 9), byte (0, 127), channel (1, 16);
    std::uniform_int_distribution<int> position (0, numSamples - 1);
    const int events = count (rng);
    for (int e = 0; e < events; ++e)
    {
        const auto ch = channel (rng);
        const auto key = byte (rng);
        const auto value = static_cast<juce::uint8> (byte (rng));
        juce::MidiMessage message;
        switch (kind (rng))
        {
            case 0: case 1: case 2: message = juce::MidiMessage::noteOn (ch, key, value); break; // velocity 0 is a note-off
            case 3: case 4: message = juce::MidiMessage::noteOff (ch, key); break;
            case 5: message = juce::MidiMessage::pitchWheel (ch, std::uniform_int_distribution<int> (0, 16383) (rng)); break;
            case 6: message = juce::MidiMessage::controllerEvent (ch, key, value); break; // includes the channel-mode messages
            case 7: message = juce::MidiMessage::channelPressureChange (ch, value); break;
            case 8: message = juce::MidiMessage::aftertouchChange (ch, key, value); break;
            default: message = juce::MidiMessage::programChange (ch, value); break;
        }
        midi.addEvent (message, position (rng));
    }
    // Now and then a chord: several note-ons on one sample.
    if (std::uniform_int_distribution<int> (0, 7) (rng) == 0)
    {
        const int at = position (rng);
        for (int k = 0; k < 6; ++k)
            midi.addEvent (juce::MidiMessage::noteOn (1, byte (rng), static_cast<juce::uint8> (1 + byte (rng) % 127)), at);
    }
}

// Random values alone leave most notes silent (seconds-long attacks and delays, an empty key range,
// a master gain of 0), which would leave the render paths untried: every other episode pins these
// to the edges where notes are heard at once.
struct PinnedValue
{
    const char* id;
    float normalised;
};
constexpr PinnedValue audibleEdges[] = {
    { "envA_delay", 0.0f },   { "envA_attack", 0.0f },     { "key_range_low", 0.0f }, { "key_range_high", 1.0f },
    { "global_master_gain", 1.0f }, { "oscA_enabled", 1.0f }, { "oscA_level", 1.0f },
};

bool isPinned (const juce::AudioProcessorParameter& parameter)
{
    if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter))
        for (const auto& pin : audibleEdges)
            if (withId->paramID == pin.id)
                return true;
    return false;
}

// Both builds: the stand-alone one renders most patches unlowered, the plug-in lowers them.
class RandomPerformance : public ::testing::TestWithParam<juce::AudioProcessor::WrapperType>
{
};
} // namespace

// 4000 blocks of random patches and random MIDI. Each episode starts with every parameter at a random
// value or an edge of its range, and a tenth of them move again every block; sample rates (including
// one the prepare guard replaces), block sizes, the transport, the effects kill and the editor flag
// change along the way.
TEST_P (RandomPerformance, EveryOutputSampleIsFiniteAndWithinTheLimit)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (GetParam());
    auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    auto& p = *processor;
    p.setTickSource ({ &frozenClock, 1000000 }); // no measured load: the same run every time
    ScriptedPlayHead head;
    p.setPlayHead (&head);

    const auto& parameters = p.getParameters();
    std::mt19937 rng (GetParam() == juce::AudioProcessor::wrapperType_Standalone ? 1234u : 98765u);
    constexpr double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0, 500.0 };
    constexpr int episodes = 40, blocksPerEpisode = 50;

    juce::AudioBuffer<float> audio (2, oneBlock);
    juce::MidiBuffer midi;
    for (int episode = 0; episode < episodes; ++episode)
    {
        const double rate = rates[static_cast<size_t> (episode) % std::size (rates)];
        p.setRateAndBufferSizeDetails (rate, oneBlock);
        p.prepareToPlay (rate, oneBlock);
        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost (randomNormalised (rng));
        const bool audible = episode % 2 == 0;
        if (audible)
            for (const auto& pin : audibleEdges)
                p.parameters.getParameter (pin.id)->setValueNotifyingHost (pin.normalised);

        for (int block = 0; block < blocksPerEpisode; ++block)
        {
            // Automation: a tenth of the parameters move each block.
            for (auto* parameter : parameters)
                if (std::uniform_int_distribution<int> (0, 9) (rng) == 0 && ! (audible && isPinned (*parameter)))
                    parameter->setValueNotifyingHost (randomNormalised (rng));
            const int dice = std::uniform_int_distribution<int> (0, 99) (rng);
            head.playing = dice != 0;
            p.fxRackKilled = dice < 5;
            p.editorOpen = dice % 2 == 0;

            // Mostly short blocks, which keep the run quick; one in eight is a full one.
            const int numSamples = dice % 8 == 0 ? oneBlock : std::uniform_int_distribution<int> (1, 48) (rng);
            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, numSamples);
            midi.clear();
            addRandomMidi (midi, rng, numSamples);
            p.processBlock (view, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < numSamples; ++i)
                {
                    const float x = view.getSample (ch, i);
                    ASSERT_TRUE (std::isfinite (x) && std::abs (x) <= 1.0f)
                        << "episode " << episode << " block " << block << " channel " << ch << " sample " << i << ": " << x;
                }
        }
    }
    p.setPlayHead (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Robustness, RandomPerformance,
                          ::testing::Values (juce::AudioProcessor::wrapperType_Standalone,
                                             juce::AudioProcessor::wrapperType_Undefined));

namespace
{
// A bright, loud input: a saw at 110 Hz with a little offset between the channels.
StereoSample sawAt (int n, double rate)
{
    const auto phase = static_cast<float> (std::fmod (110.0 * n / rate, 1.0));
    return { 0.8f * (2.0f * phase - 1.0f), 0.7f * (1.0f - 2.0f * phase) };
}
} // namespace

// Every model, at the cheapest and the richest quality: a NaN and both infinities on the input
// give finite output, and within the next block the filter plays the saw again. "None" is left out:
// it hands its input on untouched, and the voice's later stages replace what is not finite.
TEST (Robustness, EveryFilterModelRecoversFromNonFiniteInputWithinABlock)
{
    constexpr double rate = 48000.0;
    constexpr int lastRealModel = 54;
    for (int model = 0; model <= lastRealModel; ++model)
        for (int quality : { 0, 2 })
        {
            rsq::dsp::FilterSettings s;
            s.type = model;
            s.quality = quality;
            s.cutoff = 1500.0f;
            s.resonance = 0.8f;
            s.drive = 0.7f;
            s.envAmount = 0.3f;
            auto filter = std::make_unique<rsq::dsp::VoiceFilter>();
            filter->prepare (rate);
            filter->noteOn (s);

            int n = 0;
            for (; n < 2000; ++n)
                filter->processSample (sawAt (n, rate), s, 0.5f, 0.0f, 60);
            const StereoSample faults[] = { { notANumber, 0.2f }, { infinity, -infinity }, { -infinity, notANumber } };
            for (const auto bad : faults)
            {
                const auto out = filter->processSample (bad, s, 0.5f, 0.0f, 60);
                ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right)) << "model " << model << " quality " << quality;
            }
            double energy = 0.0;
            for (int i = 0; i < oneBlock; ++i, ++n)
            {
                const auto out = filter->processSample (sawAt (n, rate), s, 0.5f, 0.0f, 60);
                ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right))
                    << "model " << model << " quality " << quality << " sample " << i;
                if (i >= oneBlock / 2)
                    energy += static_cast<double> (out.left) * out.left + static_cast<double> (out.right) * out.right;
            }
            EXPECT_GT (energy / oneBlock, 1e-6) << "model " << model << " quality " << quality << " stayed silent";
        }
}

// Every wave through both oscillator paths, generic and stacked: a non-finite frequency gives
// finite output, and within the next block the wave plays again at its pitch.
TEST (Robustness, EveryWaveRecoversFromNonFiniteFrequencyWithinABlock)
{
    constexpr double rate = 48000.0;
    constexpr int waveCount = 18;
    for (int wave = 0; wave < waveCount; ++wave)
    {
        rsq::dsp::OscillatorSettings s;
        s.waveIndex = wave;
        s.unisonVoices = 4;
        s.unisonDetune = 0.4f;
        s.stereoSpread = 0.5f;
        s.morph = 0.3f;
        s.drift = 0.4f;
        s.shapeType = 1; // "Soft Drive"
        s.shapeAmount1 = 0.5f;
        s.level = 0.8f;

        auto osc = std::make_unique<rsq::dsp::VoiceOscillator>();
        osc->prepare (rate);
        osc->restart (s, 0x2468aceu, 1, 2, 0);
        StereoSample out;
        for (int i = 0; i < 1000; ++i)
            osc->render (out, s, 220.0f, 1, 2);

        for (const float frequencyHz : { notANumber, infinity, -infinity })
            for (int i = 0; i < 16; ++i)
            {
                osc->render (out, s, frequencyHz, 1, 2);
                ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right))
                    << "wave " << wave << " frequency " << frequencyHz;
            }

        double energy = 0.0;
        for (int i = 0; i < oneBlock; ++i)
        {
            osc->render (out, s, 220.0f, 1, 2);
            ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right)) << "wave " << wave << " sample " << i;
            if (i >= oneBlock / 2)
                energy += static_cast<double> (out.left) * out.left + static_cast<double> (out.right) * out.right;
        }
        EXPECT_GT (energy / oneBlock, 1e-4) << "wave " << wave << " stayed silent";
    }
}
