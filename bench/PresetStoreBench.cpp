#include "presets/PresetApply.h"
#include "presets/PresetXml.h"
#include "presets/UserPresetStore.h"
#include "processor/ParameterLayout.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// Every parameter of the table at a value away from its default, so applying changes each one.
rsq::presets::PresetRecord everyParameterChanged (float position)
{
    rsq::presets::PresetRecord record;
    for (const auto& row : rsq::params::getParameterSpecs())
        record.setParameter (row.id, row.minValue + position * (row.maxValue - row.minValue));
    return record;
}
} // namespace

// A full record on a processor without an editor; two records alternate so every load changes every
// parameter.
static void BM_ApplyFullPreset (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    RuvonaSovelQelAudioProcessor processor;
    const rsq::presets::PresetRecord records[] = { everyParameterChanged (0.25f), everyParameterChanged (0.75f) };
    int next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (rsq::presets::applyPresetToState (records[next ^= 1], processor.parameters));
}
BENCHMARK (BM_ApplyFullPreset)->Unit (benchmark::kMicrosecond);

static void BM_CaptureFullPreset (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    RuvonaSovelQelAudioProcessor processor;
    for (auto _ : state)
        benchmark::DoNotOptimize (rsq::presets::capturePresetFromState (processor.parameters, "User", "Bench", "Me",
                                                                          "User", "custom", false, false, {}));
}
BENCHMARK (BM_CaptureFullPreset)->Unit (benchmark::kMicrosecond);

// Rescanning a user folder of 1000 full presets; save and rename rescan the same way.
static void BM_RefreshThousandPresets (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("rsq-user-bench");
    auto record = everyParameterChanged (0.5f);
    for (int i = 0; i < 1000; ++i)
    {
        record.name = "Preset " + juce::String (i);
        juce::String error;
        rsq::presets::savePresetFile (record, folder.getChildFile ("Preset_" + juce::String (i) + ".rsqpreset"), error);
    }

    rsq::presets::UserPresetStore store (folder);
    for (auto _ : state)
        store.refresh();
    state.counters["entries"] = (double) store.entries.size();
    folder.deleteRecursively();
}
BENCHMARK (BM_RefreshThousandPresets)->Unit (benchmark::kMillisecond)->Iterations (3);

// The first scan of the same folder, as at start-up, with nothing known yet.
static void BM_FirstScanThousandPresets (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("rsq-user-bench");
    auto record = everyParameterChanged (0.5f);
    for (int i = 0; i < 1000; ++i)
    {
        record.name = "Preset " + juce::String (i);
        juce::String error;
        rsq::presets::savePresetFile (record, folder.getChildFile ("Preset_" + juce::String (i) + ".rsqpreset"), error);
    }

    for (auto _ : state)
    {
        rsq::presets::UserPresetStore store (folder);
        benchmark::DoNotOptimize (store.entries.data());
    }
    folder.deleteRecursively();
}
BENCHMARK (BM_FirstScanThousandPresets)->Unit (benchmark::kMillisecond)->Iterations (2);
