// Editing the effect rack with the editor open on the FX page and all six slots typed: a user's
// type choice, a slot swap and a delay timing toggle, each of which must finish within a frame.

#include "GuiBenchSupport.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "tests/unit/editor/EditorProbe.h"

#include <benchmark/benchmark.h>

namespace
{
struct FullRack
{
    // The JUCE session comes before the processor and its editor.
    bool session = (rsq::bench::guiSession(), true);
    rsq::test::EditorOnProcessor open;
    rsq::editor::EditorProbe probe = open.probe();

    FullRack()
    {
        const int types[] = { 1, 2, 3, 4, 5, 8 };
        for (int slot = 1; slot <= 6; ++slot)
        {
            open.setAsHost ("fx" + juce::String (slot) + "_type", (float) types[slot - 1]);
            open.setAsHost ("fx" + juce::String (slot) + "_enabled", 1.0f);
        }
        open.editor->selectPage (1);
        probe.updateFxEditorList();
    }
};
} // namespace

// Slot 1 between Reverb and Dual Delay, chosen in its popup: the type's defaults and a named undo step.
static void BM_FxTypeChoice (benchmark::State& state)
{
    FullRack rack;
    auto* combo = rack.probe.fxTypeCombos()[0];
    int next = 2;
    for (auto _ : state)
    {
        combo->handlePopupResult (next + 1);
        next = next == 2 ? 1 : 2;
    }
    state.SetLabel ("type defaults, undo step, rows rebuilt");
}
BENCHMARK (BM_FxTypeChoice)->Name ("gui/editor/fx_type_choice")->Unit (benchmark::kMillisecond);

// A delay and a reverb exchanged: forty writes, the rebind and the rows.
static void BM_FxSlotSwap (benchmark::State& state)
{
    FullRack rack;
    for (auto _ : state)
        rack.open.editor->swapFxSlots (1, 2);
    state.SetLabel ("delay <-> reverb, rebind and rows");
}
BENCHMARK (BM_FxSlotSwap)->Name ("gui/editor/fx_slot_swap")->Unit (benchmark::kMillisecond);

// The delay row's left dotted toggle clicked on and off.
static void BM_FxDelayToggle (benchmark::State& state)
{
    FullRack rack;
    auto* toggle = rack.probe.fxRows()[0].delayButtons[1];
    for (auto _ : state)
    {
        toggle->setToggleState (! toggle->getToggleState(), juce::dontSendNotification);
        toggle->onClick();
    }
    state.SetLabel ("packed slot values and six shared flags");
}
BENCHMARK (BM_FxDelayToggle)->Name ("gui/editor/fx_delay_toggle")->Unit (benchmark::kMillisecond);
