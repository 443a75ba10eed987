// The editor's preset browsing with full preset folders (1000 user presets, 20 expansion banks of
// 100 presets): a preset chosen in the PRESET combo, a category change, a bank change and the switch
// to the BROWSER page, each as the user's own choice with the editor open on a real processor.

#include "GuiBenchSupport.h"
#include "PresetBenchSupport.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "tests/unit/editor/EditorProbe.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
struct FullFolders
{
    bool session = (rsq::bench::guiSession(), true);
    rsq::bench::BenchHome home;
    bool written = (rsq::bench::writeUserPresets (home.presets().getChildFile ("User"), 1000),
                    rsq::bench::writeExpansionBanks (home.presets().getChildFile ("Factory/Expansions"), 20, 100), true);
    rsq::test::EditorOnProcessor open;
    rsq::editor::EditorProbe probe = open.probe();
};

// Times each call of action with the steady clock; between calls, reset runs untimed.
template <typename Action, typename Reset>
void timeEach (benchmark::State& state, Action&& action, Reset&& reset)
{
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        action();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        reset();
    }
}
} // namespace

static void BM_EditorPresetLoad (benchmark::State& state)
{
    FullFolders f;
    f.probe.bankCombo()->handlePopupResult (2);
    int next = 1;
    timeEach (state, [&] { f.probe.presetCombo()->handlePopupResult (f.probe.presetCombo()->getItemId (next ^= 1)); }, [] {});
    state.SetLabel (f.probe.statusLabel()->getText().toStdString());
}
BENCHMARK (BM_EditorPresetLoad)->Name ("presets/editor_load_user_of_1000")->UseManualTime()->Iterations (20)->Unit (benchmark::kMillisecond);

static void BM_EditorCategoryChange (benchmark::State& state)
{
    FullFolders f;
    auto* combo = f.probe.categoryCombo();
    int next = 1;
    timeEach (state, [&] { combo->handlePopupResult (combo->getItemId (next = 3 - next)); }, [] {});
    state.SetLabel (combo->getText().toStdString());
}
BENCHMARK (BM_EditorCategoryChange)->Name ("presets/editor_category_change")->UseManualTime()->Iterations (20)->Unit (benchmark::kMillisecond);

static void BM_EditorBankChange (benchmark::State& state)
{
    FullFolders f;
    int next = 3;
    timeEach (state, [&] { f.probe.bankCombo()->handlePopupResult (next = 7 - next); }, [] {});
    state.SetLabel (f.probe.bankCombo()->getText().toStdString());
}
BENCHMARK (BM_EditorBankChange)->Name ("presets/editor_bank_change_20_banks")->UseManualTime()->Iterations (20)->Unit (benchmark::kMillisecond);

static void BM_EditorSwitchToBrowser (benchmark::State& state)
{
    FullFolders f;
    f.probe.bankCombo()->handlePopupResult (2);
    timeEach (state, [&] { f.probe.selectPage (3); }, [&] { f.probe.selectPage (0); });
    state.SetLabel ("User bank, 1000 presets");
}
BENCHMARK (BM_EditorSwitchToBrowser)->Name ("presets/editor_switch_to_browser")->UseManualTime()->Iterations (20)->Unit (benchmark::kMillisecond);
