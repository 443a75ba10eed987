/*
 * Drives FX slot drags by sending mouse events straight to the editor's window peer, so the editor
 * handles them as if they came from the window system. Slots 1, 3 and 5 hold a delay, a reverb and
 * an equaliser, each with a distinct mix, so a swap shows up in the parameters. The steps then
 * check, in order, which widgets belong to a slot, the 7 px and 8 px drag threshold, the ghost as
 * a screenshot mid-drag, the swap on a drop, and the cancel when the pointer leaves the window.
 * The editor keeps a drag's state between steps: a press in one step is released in the next.
 */
#include "FxSlotDragShots.h"

#include "Screenshot.h"

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "ViewLookup.h"

namespace rsq::editorgui
{
namespace
{
// Gives the centre in the view's parent coordinates, which are the editor's when the view is a
// direct child; a missing view gives (0, 0).
juce::Point<int> centreOf (juce::Component& editor, const juce::String& viewId)
{
    auto* view = findView (editor, viewId);
    return view != nullptr ? view->getBounds().getCentre() : juce::Point<int> {};
}

// The pointer as the window system reports it to the editor's window.
struct WindowPointer
{
    RuvonaSovelQelAudioProcessorEditor& editor;

    // Nothing is sent while the editor has no peer. The button state travels in the modifiers:
    // left button down, or no button.
    void send (juce::Point<int> p, bool buttonDown)
    {
        if (auto* peer = editor.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(),
                                    buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
    }
    // A move without the button comes first so the press lands where the pointer already is, as
    // with a real mouse.
    void press (juce::Point<int> p)
    {
        send (p, false);
        send (p, true);
    }
    void dragTo (juce::Point<int> p) { send (p, true); }
    void release (juce::Point<int> p) { send (p, false); }
};
} // namespace

void addFxSlotDragSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                         RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder)
{
    const auto setPlain = [&processor] (const juce::String& id, float value)
    {
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    const auto plain = [&processor] (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); };
    // Returns the first label starting with "Drag FX" while a drag is running, otherwise the last
    // label containing "swapped", otherwise an empty string.
    const auto status = [&editor]
    {
        for (auto* child : editor.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText().startsWith ("Drag FX"))
                return label->getText();
        juce::String shown;
        for (auto* child : editor.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText().contains ("swapped"))
                shown = label->getText();
        return shown;
    };
    // Shared so that each step holds a copy of the same pointer object.
    auto pointer = std::make_shared<WindowPointer> (WindowPointer { editor });

    // A delay, a reverb and an equaliser in slots 1, 3 and 5, each with its own mix.
    script.then (100, [&, setPlain] {
        editor.setSize (1440, 768);
        // The empty slots get a mix of 0, so any value that moves out of slots 1, 3 or 5 is easy
        // to see.
        const int types[] = { 1, 0, 2, 0, 3, 0 };
        const float mixes[] = { 0.21f, 0.0f, 0.31f, 0.0f, 0.77f, 0.0f };
        for (int n = 1; n <= 6; ++n)
        {
            setPlain ("fx" + juce::String (n) + "_type", (float) types[n - 1]);
            setPlain ("fx" + juce::String (n) + "_enabled", 1.0f);
            setPlain ("fx" + juce::String (n) + "_mix", mixes[n - 1]);
        }
        editor.selectPage (1);
    });

    script.then (400, [&, pointer, plain, status] {
        // Only the showing rows' widgets are slots; the separator between two rows is none.
        auto* knob = findView (editor, "fxEditorRow3Param1");
        auto* separator = findView (editor, "fxEditorRowSeparator3");
        // fxSlotIndexAt takes a point in editor coordinates. A knob in the reverb row gives 3, and
        // a point 2 px below the separator's top gives -1.
        checks.expect (knob != nullptr && knob->isShowing() && editor.fxSlotIndexAt (knob->getBounds().getCentre()) == 3,
                       "a knob of the reverb row lies in slot 3");
        checks.expect (separator != nullptr && separator->isShowing()
                           && editor.fxSlotIndexAt ({ separator->getBounds().getCentreX(), separator->getY() + 2 }) == -1,
                       "the separator above the reverb row belongs to no slot");

        // 7 px is still a click.
        const auto fx3 = centreOf (editor, "fxSlotSelect3");
        // A move of 7 px to the right stays under the threshold: no drag status appears, and on
        // release the mixes stay at 0.31 and 0.77.
        pointer->press (fx3);
        pointer->dragTo (fx3 + juce::Point<int> (7, 0));
        checks.expect (! status().startsWith ("Drag"), "a press moved 7 px shows no drag status");
        pointer->release (fx3 + juce::Point<int> (7, 0));
        checks.expect (juce::approximatelyEqual (plain ("fx3_mix"), 0.31f) && juce::approximatelyEqual (plain ("fx5_mix"), 0.77f),
                       "a press moved 7 px swaps nothing");
    });

    // 8 px starts the drag; the ghost follows the pointer towards FX5's row title.
    script.then (300, [&, pointer, status] {
        const auto fx3 = centreOf (editor, "fxSlotSelect3");
        pointer->press (fx3);
        pointer->dragTo (fx3 + juce::Point<int> (8, 0));
        checks.expect (status() == "Drag FX3 onto another FX slot to reorder",
                       "a press moved 8 px shows \"Drag FX3 onto another FX slot to reorder\" (" + status() + ")");
        // Two moves, 40 px above the title and then onto it, let the ghost be seen moving. The
        // release waits 500 ms for the next step so the screenshot catches the ghost.
        pointer->dragTo (centreOf (editor, "fxEditorRowTitle5") + juce::Point<int> (0, -40));
        pointer->dragTo (centreOf (editor, "fxEditorRowTitle5"));
    });
    script.then (500, [&, pointer, plain, status] {
        const auto shot = rsq::test::takeScreenshot (screenshotFolder.getChildFile ("editor-FX-slot-drag.png"),
                                                     editor.getScreenBounds());
        checks.expect (shot.isValid(), "editor-FX-slot-drag.png written");
        // The release over FX5's title exchanges the slots: slot 5 takes mix 0.31 and type 2 from
        // slot 3, and slot 3 takes 0.77 and type 3.
        pointer->release (centreOf (editor, "fxEditorRowTitle5"));
        checks.expect (juce::approximatelyEqual (plain ("fx5_mix"), 0.31f) && juce::approximatelyEqual (plain ("fx3_mix"), 0.77f)
                           && juce::roundToInt (plain ("fx5_type")) == 2 && juce::roundToInt (plain ("fx3_type")) == 3,
                       "released over FX5's title, FX3 and FX5 exchange their settings");
        checks.expect (status() == "FX3 swapped with FX5", "the status says \"FX3 swapped with FX5\" (" + status() + ")");
    });

    // Leaving the window cancels: the release swaps nothing.
    script.then (300, [&, pointer, plain] {
        const auto fx1 = centreOf (editor, "fxSlotSelect1");
        pointer->press (fx1);
        pointer->dragTo (fx1 + juce::Point<int> (30, 0));
        // x = -20 lies left of the window; the release then lands on FX5's title, and slot 1 must
        // still have type 1 and mix 0.21.
        pointer->dragTo ({ -20, fx1.y });
        pointer->release (centreOf (editor, "fxEditorRowTitle5"));
        checks.expect (juce::roundToInt (plain ("fx1_type")) == 1 && juce::approximatelyEqual (plain ("fx1_mix"), 0.21f),
                       "a drag that left the window swaps nothing on release");
    });
}
} // namespace rsq::editorgui
