// Cost of the processor's whole block (snapshot fill, adaptive quality, keyboard merge, the split
// at every MIDI event with its chord scan, the voices, the rack and the output stage) for the Init
// patch at 48 kHz. Blocks of 32, 64, 128 and 512 samples carry 0, 16 or 256 events: note-ons and
// note-offs spread over the block, so small blocks see chords. A second case puts up to 256
// note-ons at distinct positions, where the chord scan walks the buffer once per position; the
// scan alone is timed as well, to show its quadratic growth.
// The counter "realtime%" is the time per block over the block's duration.

#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;

struct ProcessorHarness
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<RuvonaSovelQelAudioProcessor> processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
};

RuvonaSovelQelAudioProcessor& initProcessor (int blockSize)
{
    static ProcessorHarness harness;
    auto& p = *harness.processor;
    p.setRateAndBufferSizeDetails (sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);
    return p;
}

// Half note-ons, half note-offs of the same keys, spread evenly over the block.
juce::MidiBuffer mixedEvents (int numSamples, int numEvents)
{
    juce::MidiBuffer midi;
    for (int e = 0; e < numEvents; ++e)
    {
        const int key = 36 + (e / 2) % 48;
        const int position = e * numSamples / std::max (numEvents, 1);
        midi.addEvent (e % 2 == 0 ? juce::MidiMessage::noteOn (1, key, 0.8f) : juce::MidiMessage::noteOff (1, key),
                       position);
    }
    return midi;
}

// Note-ons only, each at a position of its own.
juce::MidiBuffer distinctNoteOns (int numSamples, int numEvents)
{
    juce::MidiBuffer midi;
    for (int e = 0; e < numEvents; ++e)
        midi.addEvent (juce::MidiMessage::noteOn (1, 24 + e % 96, static_cast<juce::uint8> (1 + e % 127)),
                       e * numSamples / numEvents);
    return midi;
}

void runBlocks (benchmark::State& state, const juce::MidiBuffer& events, int numSamples)
{
    auto& p = initProcessor (numSamples);
    juce::AudioBuffer<float> audio (2, numSamples);
    juce::MidiBuffer midi;
    midi.ensureSize (static_cast<size_t> (events.data.size()) + 1024);
    double seconds = 0.0;
    long blocks = 0;
    for (auto _ : state)
    {
        midi = events; // the processor may clear or extend the host's buffer
        const auto start = std::chrono::steady_clock::now();
        p.processBlock (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0)[numSamples - 1]);
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        ++blocks;
    }
    const double blockSeconds = numSamples / sampleRate;
    state.counters["realtime%"] = blocks > 0 ? 100.0 * seconds / (static_cast<double> (blocks) * blockSeconds) : 0.0;
    state.counters["sounding"] = p.activeVoiceCount.load();
}

void BM_ProcessBlockInitPatch (benchmark::State& state)
{
    const int numSamples = static_cast<int> (state.range (0));
    runBlocks (state, mixedEvents (numSamples, static_cast<int> (state.range (1))), numSamples);
}

void BM_ProcessBlockDistinctNoteOns (benchmark::State& state)
{
    const int numSamples = static_cast<int> (state.range (0));
    runBlocks (state, distinctNoteOns (numSamples, static_cast<int> (state.range (1))), numSamples);
}
// The chord scan alone: one scan of the whole buffer per distinct note-on position, no rendering.
void BM_ChordScanDistinctPositions (benchmark::State& state)
{
    const int numEvents = static_cast<int> (state.range (0));
    const auto midi = distinctNoteOns (512, numEvents);
    auto engine = std::make_unique<rsq::dsp::SynthEngine>();
    engine->prepare (sampleRate, 512);
    const rsq::dsp::ParameterSnapshot block;
    for (auto _ : state)
    {
        rsq::dsp::BlockSplitState split;
        int protectedSum = 0;
        for (const auto event : midi)
        {
            auto eventSnapshot = block;
            engine->applyChordSteps (split, midi, event.samplePosition, event.data[1], block, eventSnapshot);
            protectedSum += eventSnapshot.protectedNote;
        }
        benchmark::DoNotOptimize (protectedSum);
    }
    state.SetComplexityN (numEvents);
}
} // namespace

BENCHMARK (BM_ChordScanDistinctPositions)->RangeMultiplier (4)->Range (16, 256)->Complexity()->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockInitPatch)
    ->ArgNames ({ "block", "events" })
    ->ArgsProduct ({ { 32, 64, 128, 512 }, { 0, 16, 256 } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockDistinctNoteOns)
    ->ArgNames ({ "block", "noteOns" })
    ->Args ({ 512, 16 })
    ->Args ({ 512, 64 })
    ->Args ({ 512, 256 })
    ->Unit (benchmark::kMicrosecond);
