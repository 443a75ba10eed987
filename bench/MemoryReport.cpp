// What one instance of the processor costs before it plays a note: the time its constructor takes
// (parameter layout, preset stores, engine, Init patch), the resident memory of the process once it
// exists, and the sizes of the records that make up nearly all of it. Everything the audio thread
// will ever use is allocated here; the effect slots' lines, most of it, become resident only once a
// slot's type uses them (instance/resident shows how much each type adds).
// Counters: construct_ms (mean of the runs), first_construct_ms (the first run, with the process
// still cold), rss_MB (resident after the first construction, the instance alive), rss_growth_MB
// (resident growth over that construction), and the sizes in bytes.

#include "dsp/engine/SynthEngine.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "bench/InstanceBenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace
{
void processorConstruction (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    double totalSeconds = 0.0, firstSeconds = 0.0, residentAfter = 0.0, growth = 0.0;
    long runs = 0;
    for (auto _ : state)
    {
        const double residentBefore = rsq::bench::residentMegabytes();
        const auto start = std::chrono::steady_clock::now();
        auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (seconds);
        benchmark::DoNotOptimize (processor.get());
        if (runs == 0)
        {
            firstSeconds = seconds;
            residentAfter = rsq::bench::residentMegabytes();
            growth = residentAfter - residentBefore;
        }
        totalSeconds += seconds;
        ++runs;
    }
    state.counters["construct_ms"] = runs > 0 ? 1000.0 * totalSeconds / static_cast<double> (runs) : 0.0;
    state.counters["first_construct_ms"] = 1000.0 * firstSeconds;
    state.counters["rss_MB"] = residentAfter;
    state.counters["rss_growth_MB"] = growth;
    state.counters["processor_B"] = static_cast<double> (sizeof (RuvonaSovelQelAudioProcessor));
    state.counters["engine_B"] = static_cast<double> (sizeof (rsq::dsp::SynthEngine));
    state.counters["voice_B"] = static_cast<double> (sizeof (rsq::dsp::SynthVoice));
    state.counters["filter_B"] = static_cast<double> (sizeof (rsq::dsp::VoiceFilter));
    state.counters["slot_B"] = static_cast<double> (sizeof (rsq::dsp::FxSlot));
    state.counters["rack_B"] = static_cast<double> (sizeof (rsq::dsp::SynthEngine::FxRack::Slots)); // on the heap
}
} // namespace

BENCHMARK (processorConstruction)->Name ("memory/processor")->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);
