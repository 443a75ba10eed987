/*
 * Benchmarks the expansion bank store on banks written to a fresh temporary folder: the first scan
 * of ten banks of 100 full presets, a rescan with nothing changed, and the import of one bank into
 * an empty folder. Each case writes its banks through fullBank and removes the folder afterwards.
 */
#include "presets/ExpansionBankStore.h"
#include "presets/PresetXml.h"

#include <benchmark/benchmark.h>

namespace
{
// A bank of full presets, every parameter of the table present.
rsq::presets::BankRecord fullBank (const juce::String& id, int presetCount)
{
    rsq::presets::BankRecord bank;
    bank.id = id;
    bank.name = "Bench " + id;
    for (int i = 0; i < presetCount; ++i)
    {
        rsq::presets::PresetRecord preset;
        preset.name = "Preset " + juce::String (i);
        // Each preset takes the whole default parameter map, so every record is as large as a full
        // preset.
        preset.parameters = rsq::presets::defaultParameterValues();
        bank.presets.push_back (preset);
    }
    return bank;
}
} // namespace

// The first scan of ten banks of 100 full presets, then a rescan with nothing changed.
static void BM_ScanTenBanks (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("rsq-bank-bench");
    juce::String error;
    for (int b = 0; b < 10; ++b)
        fullBank ("bank" + juce::String (b), 100).writeToFile (folder.getChildFile ("bank" + juce::String (b) + ".qel"), error);

    for (auto _ : state)
    {
        // A new store per iteration, so each one times a first scan of the folder.
        rsq::presets::ExpansionBankStore store (folder);
        benchmark::DoNotOptimize (store.banks.data());
    }
    folder.deleteRecursively();
}
BENCHMARK (BM_ScanTenBanks)->Unit (benchmark::kMillisecond)->Iterations (2);

static void BM_RescanTenUnchangedBanks (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("rsq-bank-bench");
    juce::String error;
    for (int b = 0; b < 10; ++b)
        fullBank ("bank" + juce::String (b), 100).writeToFile (folder.getChildFile ("bank" + juce::String (b) + ".qel"), error);

    // Built once outside the loop, so the loop times only rescans of files that have not changed.
    rsq::presets::ExpansionBankStore store (folder);
    for (auto _ : state)
        store.rescan();
    folder.deleteRecursively();
}
BENCHMARK (BM_RescanTenUnchangedBanks)->Unit (benchmark::kMillisecond)->Iterations (5);

// Importing one bank of 100 full presets into an empty folder: read, write, rescan.
static void BM_ImportHundredPresetBank (benchmark::State& state)
{
    // The ".qel" suffix gives the source file the bank extension.
    const auto source = juce::File::createTempFile (".qel");
    juce::String error;
    fullBank ("imported", 100).writeToFile (source, error);
    const auto folder = juce::File::createTempFile ("rsq-bank-bench");

    for (auto _ : state)
    {
        // Clearing the folder and building the store are left out of the timing, so each import
        // lands in an empty folder and only importBankFile is measured.
        state.PauseTiming();
        folder.deleteRecursively();
        rsq::presets::ExpansionBankStore store (folder);
        state.ResumeTiming();
        benchmark::DoNotOptimize (store.importBankFile (source));
    }
    folder.deleteRecursively();
    source.deleteFile();
}
BENCHMARK (BM_ImportHundredPresetBank)->Unit (benchmark::kMillisecond)->Iterations (3);
