// The FX page's effect presets and the fill of empty slots after a preset load, with the editor
// open on a real processor, so every write reaches the parameter listeners as it does in use.

#include "GuiBenchSupport.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "tests/unit/editor/EditorProbe.h"

#include <benchmark/benchmark.h>

namespace
{
struct OpenEditor
{
    // The JUCE session comes before the processor and its editor, which end their start-up window.
    bool session = (rsq::bench::guiSession(), true);
    rsq::test::EditorOnProcessor open;
    RuvonaSovelQelAudioProcessor& processor = open.processor;
    std::unique_ptr<RuvonaSovelQelAudioProcessorEditor>& editor = open.editor;

    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // Six typed slots with every own parameter at zero, as a preset load leaves them.
    void typeSixEmptySlots()
    {
        const int types[] = { 1, 2, 3, 4, 5, 8 };
        for (int slot = 1; slot <= 6; ++slot)
        {
            const auto prefix = "fx" + juce::String (slot);
            set (prefix + "_type", (float) types[slot - 1]);
            set (prefix + "_mix", 0.0f);
            for (int index = 1; index <= 16; ++index)
                set (prefix + "_param_" + juce::String (index).paddedLeft ('0', 2), 0.0f);
        }
    }

};
} // namespace

// Two delay presets in turn, so each application changes about forty values.
static void BM_FxPresetApply (benchmark::State& state)
{
    OpenEditor open;
    int index = 0;
    for (auto _ : state)
    {
        open.editor->applyDelayFxPreset (index);
        index = index == 0 ? 9 : 0;
    }
    state.SetLabel ("delay preset, about 40 writes");
}
BENCHMARK (BM_FxPresetApply)->Name ("gui/editor/fx_preset_apply")->Unit (benchmark::kMillisecond);

static void BM_FxFillSixSlots (benchmark::State& state)
{
    OpenEditor open;
    open.set ("reverb_mix", 0.3f);
    open.set ("mbsat_mix", 0.4f);
    open.set ("dist_mix", 0.5f);
    open.set ("chorus_mix", 0.4f);
    for (auto _ : state)
    {
        state.PauseTiming();
        open.typeSixEmptySlots();
        state.ResumeTiming();
        open.editor->syncFxSlotParamsFromEffects();
    }
    state.SetLabel ("six empty typed slots filled");
}
BENCHMARK (BM_FxFillSixSlots)->Name ("gui/editor/fx_fill_six_slots")->Unit (benchmark::kMillisecond);

static void BM_FxFillAlreadyMatching (benchmark::State& state)
{
    OpenEditor open;
    open.typeSixEmptySlots();
    open.editor->syncFxSlotParamsFromEffects();
    for (auto _ : state)
        open.editor->syncFxSlotParamsFromEffects();
    state.SetLabel ("six filled slots: reads only");
}
BENCHMARK (BM_FxFillAlreadyMatching)->Name ("gui/editor/fx_fill_matching")->Unit (benchmark::kMillisecond);
