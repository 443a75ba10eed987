// Hosts split their blocks at automation points, so blocks of a few samples are normal in a plug-in.
// These rows show what such blocks cost the processor and what its overload rule makes of them.
//
// "tinyblock/fixed-cost/n": the plug-in processor's whole block (snapshot, adaptive step, engine,
// meters) with the Init patch and one held note; the time column is the time per call, "block-us"
// the block's own duration at 48 kHz. At n = 1 the block lasts 20.8 us, and a rule judged block by
// block strikes at 2.5 times that.
//
// "tinyblock/strikes": ten seconds of 1-sample blocks with one held note on the system clock (run it
// under `chrt -f 10` to time it as a host's audio thread would run).
// "slow" counts blocks that took more than 2.5 times their duration, "slow-pairs" two such blocks in
// a row (what a rule judged block by block would silence), "silenced" how often the processor really
// dropped the note (it is played again at once).

#include "bench/BenchSupport.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int heldKey = 60;

std::unique_ptr<RuvonaSovelQelAudioProcessor> preparedPlugin (int blockSize)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

void playNote (RuvonaSovelQelAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, heldKey, 0.8f), 0);
    processor.processBlock (buffer, midi);
}

void fixedCost (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int blockSize = static_cast<int> (state.range (0));
    auto processor = preparedPlugin (blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    playNote (*processor, buffer);

    for (auto _ : state)
    {
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["block-us"] = blockSize / sampleRate * 1.0e6;
}

void strikes (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    constexpr int blocks = 10 * 48000;
    const double blockSeconds = 1.0 / sampleRate;
    const auto ticksPerSecond = static_cast<double> (juce::Time::getHighResolutionTicksPerSecond());

    for (auto _ : state)
    {
        auto processor = preparedPlugin (1);
        juce::AudioBuffer<float> buffer (2, 1);
        juce::MidiBuffer midi;
        playNote (*processor, buffer);

        long slow = 0, slowPairs = 0, silenced = 0;
        int strikeCount = 0; // the rule judged block by block, replayed on our own stamps
        for (int i = 0; i < blocks; ++i)
        {
            const auto start = juce::Time::getHighResolutionTicks();
            processor->processBlock (buffer, midi);
            const auto seconds = static_cast<double> (juce::Time::getHighResolutionTicks() - start) / ticksPerSecond;

            const bool isSlow = seconds > 2.5 * blockSeconds;
            slow += isSlow ? 1 : 0;
            strikeCount = isSlow ? strikeCount + 1 : std::max (strikeCount - 1, 0);
            if (strikeCount >= 2)
            {
                ++slowPairs;
                strikeCount = 0;
            }
            if (processor->activeVoiceCount.load() == 0)
            {
                ++silenced;
                playNote (*processor, buffer);
            }
        }
        state.counters["slow"] = static_cast<double> (slow);
        state.counters["slow-pairs"] = static_cast<double> (slowPairs);
        state.counters["silenced"] = static_cast<double> (silenced);
    }
}
} // namespace

BENCHMARK (fixedCost)->Name ("tinyblock/fixed-cost")->Arg (1)->Arg (4)->Arg (16)->Arg (64)->Unit (benchmark::kMicrosecond);
BENCHMARK (strikes)->Name ("tinyblock/strikes")->Iterations (1)->Unit (benchmark::kMillisecond);
