#include "editor/BrowserSideFiles.h"
#include "editor/PatchSummary.h"
#include "platform/AtomicFileWrite.h"
#include "presets/PresetXml.h"

#include <benchmark/benchmark.h>

// One rating change against a ratings file of 5000 rated presets: the file read again, the one key
// changed and the file replaced through a temporary file.
static void BM_RatingChangeWith5000Ratings (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("rsq-ratings");
    folder.createDirectory();
    const auto file = folder.getChildFile ("browser-favorite-ratings.txt");
    rsq::editor::RatingMap ratings;
    for (int i = 0; i < 5000; ++i)
        ratings["exp|Club Pack.qel|Bass|Deep One " + juce::String (i) + "|" + juce::String (i)] = 1 + i % 5;
    rsq::platform::writeTextAtomically (file, rsq::editor::formatRatings (ratings), "\r\n");

    int rating = 0;
    for (auto _ : state)
    {
        ratings = rsq::editor::storeRating (file, ratings, "user|User|My Pad|0", rating).ratings;
        rating = (rating + 1) % 6;
    }
    state.counters["file_bytes"] = (double) file.getSize();
    folder.deleteRecursively();
}
BENCHMARK (BM_RatingChangeWith5000Ratings)->Unit (benchmark::kMillisecond);

// The eleven overview lines of a preset storing every parameter, with every route and slot active.
static void BM_PatchSummaryFullPreset (benchmark::State& state)
{
    rsq::presets::PresetRecord record;
    record.name = "Bench Full";
    record.parameters = rsq::presets::defaultParameterValues();
    for (int n = 1; n <= 12; ++n)
        for (const auto& [suffix, value] : { std::pair { "_enabled", 1.0f }, { "_source", 14.0f }, { "_target", 5.0f }, { "_amount", 0.5f } })
            record.parameters["mod" + juce::String (n) + suffix] = value;
    for (int n = 1; n <= 6; ++n)
        for (const auto& [suffix, value] : { std::pair { "_enabled", 1.0f }, { "_type", (float) n }, { "_mix", 0.5f } })
            record.parameters["fx" + juce::String (n) + suffix] = value;

    for (auto _ : state)
        benchmark::DoNotOptimize (rsq::editor::patchSummaryLines (&record));
}
BENCHMARK (BM_PatchSummaryFullPreset)->Unit (benchmark::kMicrosecond);
