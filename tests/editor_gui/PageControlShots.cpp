/*
 * Adds steps that drive editor controls as a click would and check the processor's reaction. On
 * the FX page the ALL KILL switch is clicked on and screenshot once a RepaintCounter overlay
 * reports that painting has settled, then clicked off again. A delay preset is applied and its
 * status label checked. The MAIN page's Filter 2 tab is screenshot, and a synthetic press and
 * release on the on-screen keyboard's lowest key is checked against the processor's keyboard
 * state. Views are looked up by name with findView.
 */
#include "PageControlShots.h"

#include "RepaintCounter.h"
#include "Screenshot.h"

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "ViewLookup.h"

#include <memory>

namespace rsq::editorgui
{
void addPageControlSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                          RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& folder)
{
    // The kill switch on the FX page, clicked as a user would. The screenshot waits until the page
    // switch and the click have painted and settled: a loaded machine paints them seconds later.
    auto counter = std::make_shared<RepaintCounter>();
    // The counter is reset just before the click and starts settling right after it, so only
    // paints from that point on count toward the wait below.
    script.then (100, [&, counter] {
        editor.addAndMakeVisible (*counter);
        counter->setBounds (editor.getLocalBounds());
        editor.setSize (1440, 768);
        editor.selectPage (1);
        auto* kill = dynamic_cast<juce::Button*> (findView (editor, "fxRackAllKill"));
        checks.expect (kill != nullptr && kill->isShowing(), "the FX ALL KILL switch shows on the FX page");
        counter->reset();
        if (kill != nullptr)
            kill->triggerClick();
        counter->startSettling();
    });
    // Waits for the processor to report the rack killed and for the overlay to have seen paints
    // that then settled.
    script.thenWhen ([&processor, counter] { return processor.isFxRackKilled() && counter->hasPaintedAndSettled(); }, checks,
                     "the rack is killed, and the editor paints it and settles", [&, counter] {
        checks.expect (processor.isFxRackKilled(), "clicking FX ALL KILL bypasses the rack");
        const auto shot = rsq::test::takeScreenshot (folder.getChildFile ("editor-FX-killed.png"), editor.getScreenBounds());
        checks.expect (shot.isValid(), "editor-FX-killed.png written");
        // Takes the overlay out of the editor; the shared_ptr still held by the lambdas keeps the
        // object alive.
        editor.removeChildComponent (counter.get());
        if (auto* kill = dynamic_cast<juce::Button*> (findView (editor, "fxRackAllKill")))
            kill->triggerClick();
    });
    // The second click must un-kill the rack within 5000.
    script.thenOnce ([&processor] { return ! processor.isFxRackKilled(); }, 5000,
                     [&] { checks.expect (! processor.isFxRackKilled(), "a second click makes the rack active again"); });

    // An effect preset on the first slot, with its status line.
    script.then (100, [&] { editor.applyDelayFxPreset (9); });
    // Scans the direct-child labels for the exact status text the check expects after preset 9,
    // "Delay preset: Festival Throw".
    script.then (400, [&] {
        const auto shot = rsq::test::takeScreenshot (folder.getChildFile ("editor-FX-delay-preset.png"), editor.getScreenBounds());
        checks.expect (shot.isValid(), "editor-FX-delay-preset.png written");
        bool statusShown = false;
        for (auto* child : editor.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                statusShown = statusShown || (label->isShowing() && label->getText() == "Delay preset: Festival Throw");
        checks.expect (statusShown, "the status line names the applied delay preset");
    });

    // The MAIN page's Filter 2 tab, and a click on the lowest key of the on-screen keyboard.
    script.then (100, [&] {
        editor.selectPage (0);
        if (auto* tab = dynamic_cast<juce::Button*> (findView (editor, "Filter 2")))
            tab->triggerClick();
    });
    // After the Filter 2 shot, the Filter 1 tab is clicked to leave the default tab selected.
    script.then (400, [&] {
        const auto shot = rsq::test::takeScreenshot (folder.getChildFile ("editor-MAIN-filter2.png"), editor.getScreenBounds());
        checks.expect (shot.isValid(), "editor-MAIN-filter2.png written");
        if (auto* tab = dynamic_cast<juce::Button*> (findView (editor, "Filter 1")))
            tab->triggerClick();

        auto* keyboard = dynamic_cast<juce::MidiKeyboardComponent*> (findView (editor, "performanceKeyboard"));
        checks.expect (keyboard != nullptr && keyboard->isShowing(), "the on-screen keyboard shows on MAIN");
        if (keyboard == nullptr)
            return;
        // Half a key width from the left and 4 pixels above the bottom lies in the lower band of
        // the keyboard, which the black keys do not overlap, so the hit lands on the lowest white
        // key.
        const juce::Point<float> lowestKey (keyboard->getKeyWidth() * 0.5f, (float) keyboard->getHeight() - 4.0f);
        const auto now = juce::Time::getCurrentTime();
        // Both the event component and the originator are the keyboard, so the position is already
        // in its local coordinates; left button, one click.
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), lowestKey,
                                      juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, keyboard, keyboard, now, lowestKey, now, 1, false);
        // Calls the handlers directly, without the desktop's mouse dispatch, then reads the
        // processor's keyboard state on MIDI channel 1 for note 24.
        keyboard->mouseDown (press);
        checks.expect (processor.getKeyboardState().isNoteOn (1, 24), "a click on the lowest key turns note 24 on");
        keyboard->mouseUp (press);
        // The press event is reused for the release; note 24 must then be off.
        checks.expect (! processor.getKeyboardState().isNoteOn (1, 24), "releasing the key turns note 24 off");
    });
}
} // namespace rsq::editorgui
