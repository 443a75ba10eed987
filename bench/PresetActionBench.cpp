// A save, a rename and a delete as the editor runs them after their dialogs, with 1000 full user
// presets in the folder: the file work, the folder rescan, the selectors' refresh and, for rename and
// delete, the load that follows. Only the operation is timed.

#include "GuiBenchSupport.h"
#include "presets/PresetXml.h"
#include "processor/ParameterSpec.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/unit/editor/EditorProbe.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
struct ThousandUserPresets
{
    ThousandUserPresets()
    {
        auto record = rsq::presets::PresetRecord();
        for (const auto& row : rsq::params::getParameterSpecs())
            record.setParameter (row.id, row.minValue + 0.4f * (row.maxValue - row.minValue));
        for (int i = 0; i < 1000; ++i)
        {
            record.name = "User " + juce::String (i).paddedLeft ('0', 4);
            juce::String error;
            rsq::presets::savePresetFile (record, userFolder().getChildFile (record.name.replace (" ", "_") + ".rsqpreset"), error);
        }
        open = std::make_unique<rsq::test::EditorOnProcessor>();
        open->probe().bankCombo()->setSelectedId (2, juce::sendNotificationSync);
    }

    juce::File userFolder() const { return home.folder.getChildFile ("RuvonaSovelQelPelto/Presets/User"); }
    rsq::editor::EditorProbe probe() { return open->probe(); }
    RuvonaSovelQelAudioProcessor& processor() { return open->processor; }

    bool session = (rsq::bench::guiSession(), true);
    rsq::test::TempFolder home;
    rsq::test::ScopedEnv config { "XDG_CONFIG_HOME", home.folder.getFullPathName().toRawUTF8() };
    std::unique_ptr<rsq::test::EditorOnProcessor> open;
};

template <typename Operation>
void timeEach (benchmark::State& state, Operation&& operation)
{
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        operation();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
}

int userIndexOf (RuvonaSovelQelAudioProcessor& processor, const juce::String& name)
{
    const auto& entries = processor.presetManager.user.entries;
    for (int i = 0; i < (int) entries.size(); ++i)
        if (entries[(size_t) i].record.name == name)
            return i;
    return -1;
}
} // namespace

// Replacing one preset: the old file goes to "Deleted" each time.
static void BM_SaveAmongThousand (benchmark::State& state)
{
    ThousandUserPresets presets;
    timeEach (state, [&] { presets.probe().storeUserPreset ("User 0500", 2); });
    state.counters["entries"] = (double) presets.processor().presetManager.user.entries.size();
}
BENCHMARK (BM_SaveAmongThousand)->Name ("presets/dialog_save_1000_user")->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);

// The rename's own steps: the store's rename and rescan, the selectors' refresh and the reload.
static void BM_RenameAmongThousand (benchmark::State& state)
{
    ThousandUserPresets presets;
    bool renamed = false;
    timeEach (state, [&] {
        const auto from = renamed ? "User 0500 b" : "User 0500";
        const auto to = renamed ? "User 0500" : "User 0500 b";
        auto& manager = presets.processor().presetManager;
        manager.renamePreset (true, userIndexOf (presets.processor(), from), to);
        presets.probe().refreshPresetSelectors();
        presets.probe().loadPreset (1, userIndexOf (presets.processor(), to));
        renamed = ! renamed;
    });
}
BENCHMARK (BM_RenameAmongThousand)->Name ("presets/dialog_rename_1000_user")->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);

// Deleting the selected preset and loading its neighbour; the next one deleted is selected untimed.
static void BM_DeleteAmongThousand (benchmark::State& state)
{
    ThousandUserPresets presets;
    for (auto _ : state)
    {
        auto& combo = *presets.probe().presetCombo();
        combo.setSelectedId (combo.getItemId (combo.getNumItems() / 2), juce::dontSendNotification);
        const auto start = std::chrono::steady_clock::now();
        presets.probe().deleteSelectedPreset();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK (BM_DeleteAmongThousand)->Name ("presets/dialog_delete_1000_user")->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);
