// The preset manager's costs: the processor's construction with its factory bank and preset folders
// (empty, then 1000 user presets and 10 expansion banks of 100 presets), a factory preset's load and
// the override file's write of the whole bank. Every run uses its own application-data folder.

#include "PresetBenchSupport.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace
{
using rsq::bench::BenchHome;
using rsq::bench::writeExpansionBanks;
using rsq::bench::writeUserPresets;

double secondsSince (std::chrono::steady_clock::time_point start)
{
    // Uses the steady clock, which only moves forward, and returns seconds, the unit
    // SetIterationTime expects.
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

// Only the constructor is timed, through manual time. The home folder is read only by the final
// DoNotOptimize call, which keeps it in use for the whole loop.
void timeConstruction (benchmark::State& state, const BenchHome& home)
{
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
        // The timed span ends here, so the counters below are left out of each iteration's time.
        state.SetIterationTime (secondsSince (start));
        state.counters["user_presets"] = (double) processor->presetManager.user.entries.size();
        state.counters["factory_presets"] = (double) processor->presetManager.factory.presets.size();
        // Destruction runs with timing paused, which keeps it out of the CPU figure. The manual
        // time has already stopped at SetIterationTime.
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize (home.folder);
}
} // namespace

static void BM_ConstructEmptyFolders (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BenchHome home;
    timeConstruction (state, home);
}
// With UseManualTime, the reported time is the sum passed to SetIterationTime, over exactly 5
// constructions.
BENCHMARK (BM_ConstructEmptyFolders)->Name ("presets/construct_empty")->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);

static void BM_ConstructFullFolders (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BenchHome home;
    // Adds 1000 user presets plus 10 banks × 100 = 1000 expansion presets, 2000 files beside the
    // factory bank.
    writeUserPresets (home.presets().getChildFile ("User"), 1000);
    writeExpansionBanks (home.presets().getChildFile ("Factory/Expansions"), 10, 100);
    timeConstruction (state, home);
}
BENCHMARK (BM_ConstructFullFolders)->Name ("presets/construct_1000_user_10x100_banks")->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);

// Loads alternate between two factory presets so every load changes the sound.
static void BM_LoadFactoryPreset (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BenchHome home;
    // Declared after the JUCE initialiser and the home, so the processor is destroyed before
    // either of them.
    RuvonaSovelQelAudioProcessor processor;
    // next ^= 1 flips the low bit, 5→4→5…, so the loads alternate between indices 4 and 5,
    // starting with 4.
    int next = 5;
    for (auto _ : state)
        benchmark::DoNotOptimize (processor.presetManager.loadPreset (false, next ^= 1));
}
BENCHMARK (BM_LoadFactoryPreset)->Name ("presets/load_factory")->Unit (benchmark::kMillisecond);

static void BM_SaveOverrides (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BenchHome home;
    RuvonaSovelQelAudioProcessor processor;
    juce::String error;
    for (auto _ : state)
        if (! processor.presetManager.factory.saveOverrides (error))
            state.SkipWithError (error.toRawUTF8());
    // Reads the file size after the last save and divides the bytes by 1024.
    state.counters["file_kB"] = (double) processor.presetManager.factory.overrideFile.getSize() / 1024.0;
}
BENCHMARK (BM_SaveOverrides)->Name ("presets/save_overrides")->Unit (benchmark::kMillisecond);
