/*
 * Puts a RepaintCounter over the MAIN page and waits for paints to settle. Then 1.6 s of idle must
 * paint nothing, and a changed CPU load figure must cause a paint within 3 s.
 */
#include "IdleRepaintChecks.h"

#include "RepaintCounter.h"

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <memory>

namespace rsq::editorgui
{
void addIdleRepaintSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                          RuvonaSovelQelAudioProcessorEditor& editor)
{
    auto counter = std::make_shared<RepaintCounter>();
    script.then (100, [&editor, counter] {
        editor.selectPage (0);
        editor.addAndMakeVisible (*counter);
        counter->setBounds (editor.getLocalBounds());
        counter->startSettling();
    });
    // Waits up to 10 s for paints from the page switch to stop, then zeroes the count so that only
    // the idle period is measured.
    script.thenOnce ([counter] { return counter->isSettled(); }, 10000, [counter] { counter->reset(); });
    script.then (1600, [&checks, &processor, counter] {
        checks.expect (counter->paints == 0, "an idle editor repaints nothing (" + counter->summary() + ")");
        // Only the processor's figure changes here; the editor must notice the new value on its
        // own.
        processor.cpuLoadPercent = 37.0f;
    });
    script.thenOnce ([counter] { return counter->paints > 0; }, 3000, [&checks, &editor, counter] {
        checks.expect (counter->paints > 0, "a new load figure repaints the readout");
        editor.removeChildComponent (counter.get());
    });
}
} // namespace rsq::editorgui
