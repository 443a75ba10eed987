#include "presets/factory/FactoryBankStore.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

// Building the whole factory bank: 51 records through every recipe step and the finishing pass.
// The first build also builds the cached choice lists and the parameter table's defaults.
static void BM_FactoryBuild (benchmark::State& state)
{
    static double firstMs = -1.0;
    if (firstMs < 0.0)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto first = rsq::presets::buildFactoryBank();
        firstMs = millisecondsSince (start);
        benchmark::DoNotOptimize (first.data());
    }
    for (auto _ : state)
    {
        const auto presets = rsq::presets::buildFactoryBank();
        benchmark::DoNotOptimize (presets.data());
    }
    state.counters["first_ms"] = firstMs;
}
BENCHMARK (BM_FactoryBuild)->Name ("factory/build")->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);

// What each instance's store costs once the process has built the bank: a copy whose parameter
// maps share their entries.
static void BM_FactoryStore (benchmark::State& state)
{
    const rsq::presets::FactoryBankStore warm { juce::File() };
    for (auto _ : state)
    {
        rsq::presets::FactoryBankStore store { juce::File() };
        benchmark::DoNotOptimize (store.presets.data());
    }
}
BENCHMARK (BM_FactoryStore)->Name ("factory/store")->Unit (benchmark::kMicrosecond)->Repetitions (5)->ReportAggregatesOnly (true);

// What every refresh of the editor's selectors costs: the Init check, the finishing pass over
// finished records and the sort.
static void BM_FactoryRefresh (benchmark::State& state)
{
    const rsq::presets::FactoryBankStore store { juce::File() };
    auto presets = store.presets;
    for (auto _ : state)
    {
        rsq::presets::ensureInitPresetFirst (presets);
        rsq::presets::finalizePresets (presets);
        benchmark::DoNotOptimize (presets.data());
    }
}
BENCHMARK (BM_FactoryRefresh)->Name ("factory/refresh")->Unit (benchmark::kMicrosecond)->Repetitions (5)->ReportAggregatesOnly (true);
