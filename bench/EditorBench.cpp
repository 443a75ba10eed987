#include "GuiBenchSupport.h"
#include "tests/unit/editor/EditorProbe.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

// Opening the editor on a processor that already exists: construction, first layout and the
// attachment of every tagged control; then destruction.
static void BM_EditorOpenAndClose (benchmark::State& state)
{
    rsq::bench::guiSession();
    RuvonaSovelQelAudioProcessor processor;
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        benchmark::DoNotOptimize (editor.get());
    }
    state.SetLabel ("one editor opened and closed");
}
BENCHMARK (BM_EditorOpenAndClose)->Unit (benchmark::kMillisecond);

// One FX row update as the status timer runs it on the FX page: six slots hold an effect (three
// rows shown) and nothing changed since the last update, so nothing may be rebuilt or repainted.
static void BM_FxEditorListUnchanged (benchmark::State& state)
{
    rsq::bench::guiSession();
    RuvonaSovelQelAudioProcessor processor;
    const int types[] = { 1, 2, 3, 4, 5, 7 };
    for (int n = 1; n <= 6; ++n)
        if (auto* parameter = processor.parameters.getParameter ("fx" + juce::String (n) + "_type"))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) types[n - 1]));
    std::unique_ptr<RuvonaSovelQelAudioProcessorEditor> editor (
        static_cast<RuvonaSovelQelAudioProcessorEditor*> (processor.createEditor()));
    rsq::editor::EditorProbe probe { *editor };
    editor->selectPage (1);
    probe.updateFxEditorList();
    for (auto _ : state)
        probe.updateFxEditorList();
    state.SetLabel ("six typed slots, nothing changed");
}
BENCHMARK (BM_FxEditorListUnchanged)->Unit (benchmark::kMicrosecond);
