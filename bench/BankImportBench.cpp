// Importing a bank of 500 full presets as the editor runs it after the chooser or a drop: the
// parse, the copy into the Expansions folder, the rescan, the selectors, the first category and the
// load of its first preset. And what the Bank button does before its menu shows, with 50 banks.

#include "GuiBenchSupport.h"
#include "PresetBenchSupport.h"
#include "presets/ExpansionBankStore.h"
#include "tests/unit/editor/EditorProbe.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
const char* const categories[] = { "Lead", "Pad", "Bass", "Pluck", "Keys / Chords" };

// Full presets hold every parameter (about 38 KB each, a 20 MB bank); sparse ones the dozen a
// hand-made preset sets.
juce::File writeBankOf500 (const juce::File& file, bool fullPresets)
{
    juce::ValueTree root ("RuvonaSovelQelExpansion");
    root.setProperty ("format_version", "1", nullptr);
    root.setProperty ("id", "big_pack", nullptr);
    root.setProperty ("name", "Big Pack", nullptr);
    juce::ValueTree list ("Presets");
    for (int p = 0; p < 500; ++p)
    {
        auto record = rsq::bench::fullRecord ("Big " + juce::String (p));
        if (! fullPresets)
        {
            const auto full = record.parameters;
            record.parameters.clear();
            for (auto it = full.begin(); it != full.end() && record.parameters.size() < 12; ++it)
                record.parameters.insert (*it);
        }
        record.category = categories[p % 5];
        list.appendChild (rsq::presets::presetToValueTree (record), nullptr);
    }
    root.appendChild (list, nullptr);
    file.getParentDirectory().createDirectory();
    file.replaceWithText (root.toXmlString());
    return file;
}

struct OpenEditor
{
    bool session = (rsq::bench::guiSession(), true);
    rsq::bench::BenchHome home;
    std::unique_ptr<rsq::test::EditorOnProcessor> open;
    rsq::editor::EditorProbe probe() { return open->probe(); }
};
} // namespace

// Each run imports the same bank again: the bank it replaces is first kept in "Deleted", as for a
// user who imports an update of a bank.
static void BM_ImportBankOf500 (benchmark::State& state)
{
    OpenEditor editor;
    rsq::bench::writeExpansionBanks (editor.home.presets().getChildFile ("Factory/Expansions"), 10, 20);
    const auto file = writeBankOf500 (editor.home.folder.getChildFile ("Downloads/big.qel"), state.range (0) != 0);
    editor.open = std::make_unique<rsq::test::EditorOnProcessor>();
    bool imported = true;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        imported = editor.probe().importBankFile (file) && imported;
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
    if (! imported)
        state.SkipWithError ("the import failed");
    state.counters["presets"] = (double) editor.open->processor.expansionBankStore.banks[10].presets.size();
}
BENCHMARK (BM_ImportBankOf500)->Name ("presets/editor_import_bank_500")->ArgName ("full")->Arg (0)->Arg (1)->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);

// The rescan and the Bank menu, then the rescan and the list of banks that rename and delete show.
static void BM_BankMenuWith50Banks (benchmark::State& state)
{
    OpenEditor editor;
    rsq::bench::writeExpansionBanks (editor.home.presets().getChildFile ("Factory/Expansions"), 50, 20);
    editor.open = std::make_unique<rsq::test::EditorOnProcessor>();
    auto& store = editor.open->processor.expansionBankStore;
    int items = 0;
    for (auto _ : state)
    {
        store.rescan();
        items = editor.probe().bankMenu().getNumItems();
        store.rescan();
        items += editor.probe().expansionBankListMenu().getNumItems();
        benchmark::DoNotOptimize (items);
    }
    state.counters["banks"] = (double) store.banks.size();
}
BENCHMARK (BM_BankMenuWith50Banks)->Name ("presets/editor_bank_menu_50_banks")->Unit (benchmark::kMicrosecond);

// The bank store's part alone (parse, copy, rescan), beside the editor's whole import above.
static void BM_StoreImportBankOf500 (benchmark::State& state)
{
    rsq::bench::BenchHome home;
    const auto folder = home.presets().getChildFile ("Factory/Expansions");
    rsq::bench::writeExpansionBanks (folder, 10, 20);
    const auto file = writeBankOf500 (home.folder.getChildFile ("Downloads/big.qel"), state.range (0) != 0);
    rsq::presets::ExpansionBankStore store (folder);
    for (auto _ : state)
        benchmark::DoNotOptimize (store.importBankFile (file).ok);
}
BENCHMARK (BM_StoreImportBankOf500)->Name ("presets/store_import_bank_500")->ArgName ("full")->Arg (0)->Arg (1)->Iterations (10)->Unit (benchmark::kMillisecond);
