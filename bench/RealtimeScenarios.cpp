// The engine's render cost in the situations users hit, as a share of real time on one core: the
// Init patch with 1 and 16 held notes (spaced one sample apart, and as a chord on one sample), a
// simple sound (the Init saw through one "Pro TPT LP 12", "MG Ladder 24" or "Diode SVF 24") with 1 and 16
// notes, and the ladder one with a new 8-note chord every 100 ms (the chord-onset hold), the heavy
// patch with 16 held notes and with a new 8-note chord every 100 ms, each at Eco, Normal and Rich,
// 44.1, 48 and 96 kHz, blocks of 64 and 512.
//
// Each block runs the engine's block function (quality limits, the split at every MIDI event, the
// voices, the rack and the output stage) on the snapshot the processor fills for the patch. The
// processor's adaptive step is left out on purpose: it lowers exactly the scenarios measured here,
// and the point is what each quality costs. "realtime%" is CPU time over the audio time rendered
// (100 = one core fully busy); "sounding" is the voice count after the last block.
//
// The "via-plug-in" and "via-stand-alone" rows play the same held notes through the processor's
// whole block instead, at the patch's own quality ("Rich") with the adaptive step in force: what
// each build really spends on these patches, and how many voices it lets sound.
//
// The engine's polyphony limit lets at most 12 voices of two heavy filters in series sound (8 at
// 96 kHz), so "heavy-16" plays 16 note-ons but fewer voices; "heavy-16-direct" starts 16 voices on
// the voices themselves to show what all 16 would cost.

#include "bench/BenchSupport.h"
#include "bench/HeavyPatch.h"
#include "dsp/engine/SynthEngine.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace
{
using rsq::dsp::ParameterSnapshot;
using rsq::dsp::SynthEngine;

enum class Patch
{
    init,
    simpleTpt,
    simpleLadder,
    simpleDiode,
    heavy,
};

// The simple sound: the Init saw through one filter at the patch's quality, nothing else.
// clang-format off
constexpr rsq::bench::PlainValue simpleTptValues[] = {
    { "filter_enabled", 1 }, { "filter_type", 38 }, { "filter_cutoff", 1500 }, { "filter_resonance", 0.4f }, // "Pro TPT LP 12"
};
constexpr rsq::bench::PlainValue simpleLadderValues[] = {
    { "filter_enabled", 1 }, { "filter_type", 3 }, { "filter_cutoff", 1500 }, { "filter_resonance", 0.4f }, // "MG Ladder 24"
};
constexpr rsq::bench::PlainValue simpleDiodeValues[] = {
    { "filter_enabled", 1 }, { "filter_type", 7 }, { "filter_cutoff", 1500 }, { "filter_resonance", 0.4f }, // "Diode SVF 24"
};
// clang-format on

template <size_t N>
ParameterSnapshot snapshotOf (const rsq::bench::PlainValue (&values)[N])
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
    if (rsq::bench::applyPlainValues (*processor, values) != 0)
        std::abort(); // a renamed parameter would silently lighten the patch
    return processor->parameterCache.fillSnapshot();
}

const ParameterSnapshot& patchSnapshot (Patch patch)
{
    static const ParameterSnapshot snapshots[] = {
        rsq::bench::initPatchSnapshot(),
        snapshotOf (simpleTptValues),
        snapshotOf (simpleLadderValues),
        snapshotOf (simpleDiodeValues),
        snapshotOf (rsq::bench::heavyPatchValues),
    };
    return snapshots[static_cast<int> (patch)];
}

enum class NoteStart
{
    midi,        // note-ons at distinct positions of the first block, through the allocation rules
    chord,       // note-ons all on the first sample, through the allocation rules
    direct,      // started on the voices themselves, past the polyphony limit
    chordEvery100Ms,
};

struct Scenario
{
    const char* name;
    Patch patch;
    int voices;
    NoteStart start;
};

// clang-format off
constexpr Scenario scenarios[] = {
    // name                 patch                voices start
    { "init-1",             Patch::init,         1,     NoteStart::midi },
    { "init-16",            Patch::init,         16,    NoteStart::midi },
    { "init-16-chord",      Patch::init,         16,    NoteStart::chord },
    { "tpt-1",              Patch::simpleTpt,    1,     NoteStart::midi },
    { "tpt-16",             Patch::simpleTpt,    16,    NoteStart::midi },
    { "tpt-16-chord",       Patch::simpleTpt,    16,    NoteStart::chord },
    { "ladder-1",           Patch::simpleLadder, 1,     NoteStart::midi },
    { "ladder-16",          Patch::simpleLadder, 16,    NoteStart::midi },
    { "ladder-16-chord",    Patch::simpleLadder, 16,    NoteStart::chord },
    { "ladder-chords",      Patch::simpleLadder, 8,     NoteStart::chordEvery100Ms },
    { "diode-1",            Patch::simpleDiode,  1,     NoteStart::midi },
    { "diode-16",           Patch::simpleDiode,  16,    NoteStart::midi },
    { "diode-16-chord",     Patch::simpleDiode,  16,    NoteStart::chord },
    { "heavy-16",           Patch::heavy,        16,    NoteStart::midi },
    { "heavy-16-direct",    Patch::heavy,        16,    NoteStart::direct },
    { "heavy-chords",       Patch::heavy,        8,     NoteStart::chordEvery100Ms },
};
// clang-format on

constexpr const char* qualityNames[] = { "Eco", "Normal", "Rich" };
constexpr double sampleRates[] = { 44100.0, 48000.0, 96000.0 };
constexpr int blockSizes[] = { 64, 512 };

// CPU time of this thread: time the scheduler gave to other work on a busy machine is not counted.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

int heldKey (int v) { return 36 + 3 * v; }

// Chord voicings that move around so every chord starts fresh voices and steals old ones.
constexpr std::array<std::array<int, 8>, 4> chordKeys { {
    { 48, 52, 55, 59, 62, 64, 67, 71 },
    { 45, 48, 52, 55, 57, 60, 64, 67 },
    { 41, 45, 48, 52, 53, 57, 60, 64 },
    { 43, 47, 50, 53, 55, 59, 62, 65 },
} };

// The MIDI of every block of one whole cycle of the chord pattern: at each 100 ms mark the previous
// chord's note-offs, then the next chord's 8 note-ons on the same sample.
std::vector<juce::MidiBuffer> chordBlocks (double sampleRate, int blockSize)
{
    const long interval = static_cast<long> (sampleRate * 0.1 + 0.5);
    const long cycle = std::lcm (interval * static_cast<long> (chordKeys.size()), static_cast<long> (blockSize));
    std::vector<juce::MidiBuffer> blocks (static_cast<size_t> (cycle / blockSize));
    for (long chord = 0; chord * interval < cycle; ++chord)
    {
        const long at = chord * interval;
        auto& midi = blocks[static_cast<size_t> (at / blockSize)];
        const int position = static_cast<int> (at % blockSize);
        const auto voicings = static_cast<long> (chordKeys.size());
        const auto& previous = chordKeys[static_cast<size_t> ((chord + voicings - 1) % voicings)];
        const auto& next = chordKeys[static_cast<size_t> (chord % voicings)];
        for (int key : previous)
            midi.addEvent (juce::MidiMessage::noteOff (1, key), position);
        for (size_t k = 0; k < next.size(); ++k)
            midi.addEvent (juce::MidiMessage::noteOn (1, next[k], static_cast<juce::uint8> (90 + 4 * k)), position);
    }
    return blocks;
}

void startNotes (SynthEngine& engine, const Scenario& scenario, const ParameterSnapshot& snapshot, int blockSize)
{
    if (scenario.start == NoteStart::direct)
    {
        auto start = snapshot;
        start.limitForCpuQuality();
        start.blockSize = blockSize;
        for (int v = 0; v < scenario.voices; ++v)
        {
            start.activeVoices = start.chordVoiceEstimate = v + 1;
            auto& voice = engine.voices[static_cast<size_t> (v)];
            voice.startNote (heldKey (v), 0.8f, start, 0x4d595df4u + 977u * static_cast<unsigned> (v), false, heldKey (v));
            voice.startSerial = engine.nextVoiceSerial++;
        }
    }
    else if (scenario.start == NoteStart::midi || scenario.start == NoteStart::chord)
    {
        juce::MidiBuffer midi;
        for (int v = 0; v < scenario.voices; ++v)
            midi.addEvent (juce::MidiMessage::noteOn (1, heldKey (v), 0.8f),
                           scenario.start == NoteStart::chord ? 0 : v % blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        engine.processBlock (buffer, midi, snapshot);
    }
}

void reportLoad (benchmark::State& state, double realtimePercent, int sounding)
{
    state.counters["realtime%"] = realtimePercent;
    state.counters["per-voice%"] = sounding > 0 ? realtimePercent / sounding : 0.0;
    state.counters["sounding"] = sounding;
}

void runScenario (benchmark::State& state, const Scenario& scenario, int quality, double sampleRate, int blockSize)
{
    // One engine for every scenario: it is large, and prepare() resets it completely.
    static const auto engine = std::make_unique<SynthEngine>();
    auto snapshot = patchSnapshot (scenario.patch);
    snapshot.cpuQuality = quality;

    engine->prepare (sampleRate, blockSize);
    startNotes (*engine, scenario, snapshot, blockSize);

    const auto events = scenario.start == NoteStart::chordEvery100Ms ? chordBlocks (sampleRate, blockSize)
                                                                      : std::vector<juce::MidiBuffer> (1);
    juce::AudioBuffer<float> buffer (2, blockSize);

    // Past the notes' young phase and the attack, as a held chord would be when the user listens.
    size_t block = 0;
    for (int n = 0; n < static_cast<int> (0.25 * sampleRate); n += blockSize)
        engine->processBlock (buffer, events[block++ % events.size()], snapshot);

    const double cpuStart = threadCpuSeconds();
    for (auto _ : state)
    {
        engine->processBlock (buffer, events[block++ % events.size()], snapshot);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
    }
    const double cpuSeconds = threadCpuSeconds() - cpuStart;

    const double audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
    reportLoad (state, audioSeconds > 0.0 ? 100.0 * cpuSeconds / audioSeconds : 0.0, engine->countActiveVoices());
}

void runThroughProcessor (benchmark::State& state, const Scenario& scenario, juce::AudioProcessor::WrapperType wrapper,
                          double sampleRate, int blockSize)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    auto& p = *processor;
    if (scenario.patch == Patch::heavy && rsq::bench::applyPlainValues (p, rsq::bench::heavyPatchValues) != 0)
        std::abort();
    p.setRateAndBufferSizeDetails (sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int v = 0; v < scenario.voices; ++v)
        midi.addEvent (juce::MidiMessage::noteOn (1, heldKey (v), 0.8f), v % blockSize);
    p.processBlock (buffer, midi);
    midi.clear();
    for (int n = 0; n < static_cast<int> (0.25 * sampleRate); n += blockSize)
        p.processBlock (buffer, midi);

    const double cpuStart = threadCpuSeconds();
    for (auto _ : state)
    {
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
    }
    const double cpuSeconds = threadCpuSeconds() - cpuStart;

    const double audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
    reportLoad (state, audioSeconds > 0.0 ? 100.0 * cpuSeconds / audioSeconds : 0.0, p.activeVoiceCount.load());
}

std::string rateAndBlock (double rate, int block)
{
    return std::to_string (static_cast<int> (rate)) + "Hz/block:" + std::to_string (block);
}

const bool registered = [] {
    for (const auto& scenario : scenarios)
        for (int quality = 0; quality < 3; ++quality)
            for (double rate : sampleRates)
                for (int block : blockSizes)
                {
                    const auto name = std::string ("scenario/") + scenario.name + "/" + qualityNames[quality] + "/"
                                      + rateAndBlock (rate, block);
                    benchmark::RegisterBenchmark (name.c_str(),
                                                  [&scenario, quality, rate, block] (benchmark::State& state)
                                                  { runScenario (state, scenario, quality, rate, block); })
                        ->Unit (benchmark::kMicrosecond);
                }

    const struct
    {
        const char* name;
        juce::AudioProcessor::WrapperType wrapper;
    } builds[] = { { "via-plug-in", juce::AudioProcessor::wrapperType_Undefined },
                   { "via-stand-alone", juce::AudioProcessor::wrapperType_Standalone } };
    for (const auto& scenario : scenarios)
        if (scenario.start == NoteStart::midi && scenario.voices == 16
            && (scenario.patch == Patch::init || scenario.patch == Patch::heavy))
            for (const auto& build : builds)
                for (int block : blockSizes)
                {
                    const auto name = std::string ("scenario/") + scenario.name + "/" + build.name + "/"
                                      + rateAndBlock (48000.0, block);
                    benchmark::RegisterBenchmark (name.c_str(),
                                                  [&scenario, wrapper = build.wrapper, block] (benchmark::State& state)
                                                  { runThroughProcessor (state, scenario, wrapper, 48000.0, block); })
                        ->Unit (benchmark::kMicrosecond);
                }
    return true;
}();
} // namespace
