/*
 * Queues steps that shape the FX rack and screenshot it. First, slots 1 to 3 are typed and the
 * delay, reverb and equaliser rows must show their divider and pictures. Slots 4 and 5 are then
 * typed, and the list is scrolled to its end. A RepaintCounter checks that the unchanged rack
 * paints nothing. Finally, modulation routes are set and the MOD page is captured. The steps
 * capture processor, checks and editor by reference, so those objects must outlive the script's
 * run.
 */
#include "FxRowShots.h"

#include "RepaintCounter.h"
#include "Screenshot.h"

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "ViewLookup.h"

#include <memory>

namespace rsq::editorgui
{
void addFxRowSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                    RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& folder)
{
    // The steps run after this function returns: they hold copies of its locals, never references.
    const auto setPlain = [&processor] (const juce::String& id, float value) {
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    const auto shoot = [&checks, &editor, folder] (const juce::String& name) {
        const auto shot = rsq::test::takeScreenshot (folder.getChildFile (name), editor.getScreenBounds());
        checks.expect (shot.isValid(), name + " written");
    };
    auto counter = std::make_shared<RepaintCounter>();

    script.then (100, [&editor, setPlain] {
        editor.setSize (1440, 768);
        // All six slots are switched on below, including the three with type 0.
        const int types[] = { 1, 2, 3, 0, 0, 0 };
        for (int n = 1; n <= 6; ++n)
        {
            setPlain ("fx" + juce::String (n) + "_type", (float) types[n - 1]);
            setPlain ("fx" + juce::String (n) + "_enabled", 1.0f);
        }
        setPlain ("fx1_param_09", 0.0f);
        setPlain ("fx2_param_03", 0.6f);
        editor.selectPage (1);
    });
    script.then (600, [&checks, &editor, setPlain, shoot] {
        shoot ("editor-FX-rows.png");
        auto* delayDivider = findView (editor, "fxEditorRowDivider1");
        auto* reverbSpace = findView (editor, "fxEditorReverbSpace2");
        auto* eqCurve = findView (editor, "fxEditorEqCurve3");
        checks.expect (delayDivider != nullptr && delayDivider->isShowing() && reverbSpace != nullptr
                           && reverbSpace->isShowing() && eqCurve != nullptr && eqCurve->isShowing(),
                       "the delay, reverb and equaliser rows show their divider and pictures");
        // Slot 5 is typed but switched off; the later check still counts it among the last three
        // typed slots.
        setPlain ("fx4_type", 4.0f);
        setPlain ("fx5_type", 7.0f);
        setPlain ("fx5_enabled", 0.0f);
        // The layout is rebuilt for the newly typed slots before the scroll bar is moved.
        editor.applyScaledLayout();
        // The scroll's minimum is the end of the list: the next step expects slot 5 to show and
        // slot 1 to be hidden.
        if (auto* scroll = dynamic_cast<juce::Slider*> (findView (editor, "fxEditorListScroll")))
            scroll->setValue (scroll->getMinimum(), juce::sendNotificationSync);
    });
    script.then (600, [&checks, &editor, shoot, counter] {
        shoot ("editor-FX-scrolled.png");
        auto* compressorSlot = findView (editor, "fxEditorRowSlot5");
        auto* delaySlot = findView (editor, "fxEditorRowSlot1");
        checks.expect (compressorSlot != nullptr && compressorSlot->isShowing() && delaySlot != nullptr
                           && ! delaySlot->isShowing(),
                       "scrolled to the end, the rows show the last three typed slots");
        editor.addAndMakeVisible (*counter);
        counter->setBounds (editor.getLocalBounds());
        counter->startSettling();
    });
    // Waits up to 10 s for earlier paints to stop, then zeroes the count so that only the 1.6 s
    // that follows is measured.
    script.thenOnce ([counter] { return counter->isSettled(); }, 10000, [counter] { counter->reset(); });
    script.then (1600, [&checks, &editor, setPlain, counter] {
        checks.expect (counter->paints == 0, "status ticks on an unchanged FX rack paint nothing (" + counter->summary() + ")");
        editor.removeChildComponent (counter.get());
        // Route 1 is switched on with a source, a target and an amount; route 3 only gets a
        // source, as the MOD screenshot is meant to show.
        setPlain ("mod1_enabled", 1.0f);
        setPlain ("mod1_source", 6.0f);
        setPlain ("mod1_target", 3.0f);
        setPlain ("mod1_amount", 0.8f);
        setPlain ("mod3_source", 2.0f);
        // The 600 ms step after this one gives page 2 time to paint before its screenshot.
        editor.selectPage (2);
    });
    script.then (600, [shoot] { shoot ("editor-MOD-routes.png"); });
}
} // namespace rsq::editorgui
