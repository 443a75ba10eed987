#include "presets/PresetXml.h"

#include <benchmark/benchmark.h>

// A full preset: every parameter of the table, about 40 KB on disk.
static rsq::presets::PresetRecord fullPreset()
{
    rsq::presets::PresetRecord record;
    record.name = "Bench Full";
    record.parameters = rsq::presets::defaultParameterValues();
    juce::Random random (1);
    for (auto& [id, value] : record.parameters)
        value += random.nextFloat() * 0.001f;
    return record;
}

// Reading one preset file: the file checks, the parse, the tree and the record.
static void BM_PresetFileRead (benchmark::State& state)
{
    const auto file = juce::File::createTempFile (".rsqpreset");
    juce::String error;
    rsq::presets::savePresetFile (fullPreset(), file, error);

    for (auto _ : state)
    {
        rsq::presets::PresetRecord record;
        benchmark::DoNotOptimize (rsq::presets::loadPresetFile (file, record, error));
    }
    state.counters["file_bytes"] = (double) file.getSize();
    file.deleteFile();
}
BENCHMARK (BM_PresetFileRead)->Unit (benchmark::kMicrosecond);

// Writing one preset file: the tree, the text and the temporary file renamed over the target.
static void BM_PresetFileWrite (benchmark::State& state)
{
    const auto file = juce::File::createTempFile (".rsqpreset");
    const auto record = fullPreset();
    juce::String error;

    for (auto _ : state)
        benchmark::DoNotOptimize (rsq::presets::savePresetFile (record, file, error));
    file.deleteFile();
}
BENCHMARK (BM_PresetFileWrite)->Unit (benchmark::kMicrosecond);
