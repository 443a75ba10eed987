/*
 * Adds timed steps to a GUI test script that set three LFOs and an envelope through the
 * processor's parameters. For each letter A to D, the steps click the Env and LFO tab pair on the
 * MAIN page, check which modulation widgets are showing and save a screenshot. A further pass on
 * LFO C checks its picture caption and rate readout. The last steps open a second desktop window
 * to pull the focus from the editor, change LFO C's crossfade and the CPU figure, and expect the
 * CPU label to update while the LFO caption waits until the editor is brought to the front again.
 * The steps reach the processor and editor by reference; the focus window and the saved caption
 * are held in shared_ptrs captured by the step lambdas.
 */
#include "ModulatorPanelShots.h"

#include "Screenshot.h"

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/CycleDisplays.h"
#include "gui/QelKnob.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <memory>

namespace rsq::editorgui
{
namespace
{
// Looks only at the editor's direct children, so a widget nested inside a panel component is not
// found. isShowing also requires every parent to be visible and on the desktop.
template <typename Widget>
std::vector<Widget*> showing (juce::Component& editor)
{
    std::vector<Widget*> found;
    for (auto* child : editor.getChildren())
        if (auto* widget = dynamic_cast<Widget*> (child); widget != nullptr && widget->isShowing())
            found.push_back (widget);
    return found;
}

// Matches the button text exactly and returns the first match in child order, or nullptr when no
// showing button has that text.
juce::Button* tabNamed (juce::Component& editor, const juce::String& text)
{
    for (auto* button : showing<juce::Button> (editor))
        if (button->getButtonText() == text)
            return button;
    return nullptr;
}

// Treats a knob's component ID as the parameter it is bound to; nullptr means no showing knob
// carries that ID.
rsq::gui::QelKnob* knobBoundTo (juce::Component& editor, const juce::String& parameterId)
{
    for (auto* knob : showing<rsq::gui::QelKnob> (editor))
        if (knob->getComponentID() == parameterId)
            return knob;
    return nullptr;
}

// convertTo0to1 maps the plain value into the parameter's normalised range before it is set, so
// callers pass real units such as 1.5 Hz. An unknown ID is silently skipped, so a misspelt ID
// shows up only as a later failed check.
void setParameter (RuvonaSovelQelAudioProcessor& processor, const juce::String& id, float plainValue)
{
    if (auto* parameter = processor.parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// A second top-level window that takes the keyboard focus away from the editor.
struct FocusThief : juce::Component
{
    // Wanting keyboard focus is what lets toFront (true) move the focus to this window and away
    // from the editor.
    FocusThief()
    {
        setWantsKeyboardFocus (true);
        setBounds (1500, 0, 200, 100);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};
} // namespace

void addModulatorPanelSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                             RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& folder)
{
    // Copies the folder and references the checks and editor; each call writes the editor's screen
    // area to the named PNG and records whether a valid image came back.
    const auto shoot = [&checks, &editor, folder] (const juce::String& name)
    {
        const auto shot = rsq::test::takeScreenshot (folder.getChildFile (name), editor.getScreenBounds());
        checks.expect (shot.isValid(), name + " written");
    };

    // LFO B runs free at a quarter hertz, LFO C blends Saw into Square and runs free at 1.5 Hz,
    // LFO D holds random steps at a synced eighth.
    script.then (100, [&] {
        // Sets the 1440x768 size and page 0 so that the tab buttons searched for below are direct,
        // showing children.
        editor.setSize (1440, 768);
        editor.selectPage (0);
        editor.toFront (true);
        setParameter (processor, "lfoB_sync", 0.0f);
        setParameter (processor, "lfoB_rate", 0.25f);
        setParameter (processor, "lfoC_wave_a", 3.0f);
        setParameter (processor, "lfoC_wave_b", 5.0f);
        setParameter (processor, "lfoC_xfade", 0.35f);
        setParameter (processor, "lfoC_sync", 0.0f);
        setParameter (processor, "lfoC_rate", 1.5f);
        setParameter (processor, "lfoC_level", 0.8f);
        setParameter (processor, "lfoD_wave_a", 21.0f);
        setParameter (processor, "lfoD_sync", 1.0f);
        setParameter (processor, "lfoD_sync_rate", 4.0f);
        setParameter (processor, "envC_attack", 0.6f);
        setParameter (processor, "envC_release", 3.0f);
    });

    // One pass per letter: click the tabs, wait for the LFO panel's knobs, check the panels, then
    // take the shot.
    for (int tab = 0; tab < 4; ++tab)
    {
        // 'A' + tab gives A, B, C and D for tab 0 to 3.
        const juce::String letter = juce::String::charToString ((juce::juce_wchar) ('A' + tab));
        script.then (150, [&, letter] {
            // A tab that is not found is skipped, so its absence surfaces only in the checks of
            // the following step.
            for (const auto& text : { "Env " + letter, "LFO " + letter })
                if (auto* button = tabNamed (editor, text))
                    button->triggerClick();
        });
        // Polls, with a limit of 3000, for a showing knob with the ID lfo<letter>_sync_rate, which
        // shows the LFO tab's panel has been built. The lambda copies shoot and letter because the
        // loop's locals are gone by the time it runs.
        script.thenOnce ([&editor, letter] { return knobBoundTo (editor, "lfo" + letter + "_sync_rate") != nullptr; }, 3000,
                         [&, letter, shoot] {
                             // One LFO picture on the page, and no stray LFO controls in the envelope panel.
                             checks.expect (showing<rsq::gui::LfoDisplay> (editor).size() == 1,
                                            "Env " + letter + ": only the LFO panel shows an LFO picture");
                             // Counts every showing button captioned BIP; a BIP left visible in
                             // the envelope panel would raise the count to 2 and fail the check.
                             int bipButtons = 0;
                             for (auto* button : showing<juce::Button> (editor))
                                 bipButtons += button->getButtonText() == "BIP" ? 1 : 0;
                             checks.expect (bipButtons == 1, "Env " + letter + ": one BIP button, the LFO panel's");
                             auto* attack = knobBoundTo (editor, "env" + letter + "_attack");
                             // Envelopes C and D caption their first knob "Mod Atk", while A and B
                             // caption it "Attack".
                             const bool modCaption = letter == "C" || letter == "D";
                             checks.expect (attack != nullptr && attack->getCaption() == (modCaption ? "Mod Atk" : "Attack"),
                                            "Env " + letter + ": the first knob edits its attack");
                         });
        // A 500 delay before the shot; the name pairs the two letters, e.g.
        // editor-MAIN-env-B-lfo-B.png.
        script.then (500, [shoot, letter] { shoot ("editor-MAIN-env-" + letter + "-lfo-" + letter + ".png"); });
    }

    // The loop leaves the D tabs selected, so the C tabs are clicked again.
    script.then (100, [&] {
        if (auto* button = tabNamed (editor, "Env C"))
            button->triggerClick();
        if (auto* button = tabNamed (editor, "LFO C"))
            button->triggerClick();
    });
    // With the wave values and the 0.35 crossfade set earlier, the caption must read "Saw + Square
    // 35%". With sync set to 0, the knob bound to lfoC_sync_rate must show the free rate 1.50 Hz
    // in both its value text and its tooltip.
    script.then (700, [&, shoot] {
        const auto lfoPictures = showing<rsq::gui::LfoDisplay> (editor);
        checks.expect (lfoPictures.size() == 1 && lfoPictures[0]->getCaption() == "Saw + Square 35%",
                       "LFO C's picture is captioned Saw + Square 35%");
        auto* time = knobBoundTo (editor, "lfoC_sync_rate");
        checks.expect (time != nullptr && time->getValueText() == "1.50Hz" && time->getTooltip() == "LFO Rate: 1.50 Hz",
                       "LFO C's Time knob reads 1.50Hz");
        shoot ("editor-MAIN-env-C-lfo-C-blend.png");
    });

    // In the background the editor only follows the load; previews wait for the focus.
    auto thief = std::make_shared<FocusThief>();
    // A shared_ptr, so that the separate step lambdas read and write one string after this
    // function has returned.
    auto blendBefore = std::make_shared<juce::String>();
    script.then (100, [&, thief, blendBefore] {
        // The window is put on the desktop as a temporary peer, and toFront (true) asks for the
        // keyboard focus.
        thief->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        thief->setVisible (true);
        thief->toFront (true);
        *blendBefore = showing<rsq::gui::LfoDisplay> (editor)[0]->getCaption();
    });
    // Once the editor's peer reports that it has lost the focus, the crossfade goes to 0.6 and a
    // CPU figure is written straight into the processor's field.
    script.thenOnce ([&] { return editor.getPeer() != nullptr && ! editor.getPeer()->isFocused(); }, 3000, [&] {
        checks.expect (! editor.getPeer()->isFocused(), "another window takes the focus from the editor");
        setParameter (processor, "lfoC_xfade", 0.6f);
        processor.cpuLoadPercent = 23.4f;
    });
    // After 1300, a label starting "CPU 23.4%" must be showing while the LFO caption still equals
    // the one saved before; bringing the editor to the front then hands the focus back.
    script.then (1300, [&, blendBefore] {
        bool cpuShown = false;
        // Any showing direct-child label counts, whatever follows the prefix.
        for (auto* label : showing<juce::Label> (editor))
            cpuShown = cpuShown || label->getText().startsWith ("CPU 23.4%");
        checks.expect (cpuShown, "in the background the load readout still follows");
        checks.expect (showing<rsq::gui::LfoDisplay> (editor)[0]->getCaption() == *blendBefore,
                       "in the background the LFO picture waits");
        editor.toFront (true);
    });
    // Polls for the caption that the 0.6 crossfade gives, "Saw + Square 60%", with a limit of
    // 3000.
    script.thenOnce ([&] { return showing<rsq::gui::LfoDisplay> (editor)[0]->getCaption() == "Saw + Square 60%"; }, 3000,
                     [&, thief] {
                         checks.expect (showing<rsq::gui::LfoDisplay> (editor)[0]->getCaption() == "Saw + Square 60%",
                                        "with the focus back the LFO picture catches up");
                         // Closes the focus window and sets the CPU figure back to 0 for the steps
                         // that follow.
                         thief->removeFromDesktop();
                         processor.cpuLoadPercent = 0.0f;
                     });
}
} // namespace rsq::editorgui
