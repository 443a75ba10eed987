// The status timer's tick with nothing changed, on each page, and the preview pictures the display
// refresh recomputes when their inputs move. The tick runs twice a second while the editor is
// focused, so its cost with nothing to do is what an idle editor costs.

#include "GuiBenchSupport.h"
#include "editor/PreviewGenerators.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "tests/unit/editor/EditorProbe.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
const char* const pageNames[] = { "MAIN", "FX", "MOD", "BROWSER" };

void BM_StatusTickIdle (benchmark::State& state)
{
    rsq::bench::guiSession();
    rsq::test::EditorOnProcessor open;
    for (int slot = 1; slot <= 3; ++slot)
        if (auto* type = open.processor.parameters.getParameter ("fx" + juce::String (slot) + "_type"))
            type->setValueNotifyingHost (type->convertTo0to1 ((float) slot));
    open.editor->selectPage ((int) state.range (0));
    auto probe = open.probe();
    probe.tick();
    for (auto _ : state)
        probe.tick();
    state.SetLabel ((std::string ("one tick, nothing changed, ") + pageNames[state.range (0)]).c_str());
}

void BM_OscillatorPreview (benchmark::State& state)
{
    const int wave = (int) state.range (0);
    for (auto _ : state)
        benchmark::DoNotOptimize (rsq::editor::makeOscillatorPreview (wave, 0.37f));
    state.SetLabel (("256 values, wave " + std::to_string (wave)).c_str());
}

void BM_LfoPreview (benchmark::State& state)
{
    const int waveA = (int) state.range (0), waveB = (int) state.range (1);
    for (auto _ : state)
        benchmark::DoNotOptimize (rsq::editor::fillLfoPreview (waveA, waveB, 0.4f, 0.3f, -0.2f, true));
    state.SetLabel (("512 values, shapes " + std::to_string (waveA) + " + " + std::to_string (waveB)).c_str());
}
} // namespace

BENCHMARK (BM_StatusTickIdle)->Name ("gui/editor/status_tick_idle")->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);
// Sine, Noise, Formant and Fold: the cheapest, the noise and the two costliest formulas.
BENCHMARK (BM_OscillatorPreview)->Name ("gui/editor/oscillator_preview")->Arg (0)->Arg (5)->Arg (14)->Arg (16)
    ->Unit (benchmark::kMicrosecond);
// Sine alone, the power curves, the random shapes, and the FM sine with the random hold.
BENCHMARK (BM_LfoPreview)->Name ("gui/editor/lfo_preview")->Args ({ 0, 0 })->Args ({ 9, 15 })->Args ({ 20, 21 })
    ->Args ({ 14, 21 })->Unit (benchmark::kMicrosecond);
