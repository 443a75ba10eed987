#include "GuiBenchSupport.h"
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
