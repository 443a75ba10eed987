/*
 * Sets up an equaliser, a reverb and a saturator in the first three FX slots with values away from
 * their defaults. It screenshots each picture and the whole FX page, and checks that the idle page
 * paints nothing. It then drags one handle in each picture with xdotool and checks the parameter
 * that handle drives. The steps run after this function returns, so the lambdas copy pointers and
 * shared_ptrs. The xdotool process is shared between steps so that each drag waits until the one
 * before it has released the button.
 */
#include "FxPictureSteps.h"

#include "RepaintCounter.h"
#include "Screenshot.h"

#include "editor/FxEqCurveDisplay.h"
#include "editor/FxReverbSpaceDisplay.h"
#include "editor/FxSaturatorDriveDisplay.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "ViewLookup.h"

namespace rsq::editorgui
{
namespace
{
// Presses at one screen point, moves to another and releases, through the X server: the editor
// receives the same events as from a real mouse, in real time while its message loop runs.
void dragOnScreen (std::shared_ptr<juce::ChildProcess>& xdotool, juce::Point<int> from, juce::Point<int> to)
{
    // The stop at the midpoint gives the editor at least one drag position between the press and
    // the target, instead of a single jump.
    const auto mid = (from + to) / 2;
    // Each move is followed by 0.1 s of sleep so the editor's message loop handles each position
    // before the next one arrives.
    const auto at = [] (juce::Point<int> p) { return juce::StringArray { "mousemove", juce::String (p.x), juce::String (p.y), "sleep", "0.1" }; };
    juce::StringArray command { "xdotool" };
    command.addArray (at (from));
    command.addArray ({ "mousedown", "1", "sleep", "0.1" });
    command.addArray (at (mid));
    command.addArray (at (to));
    command.addArray ({ "mouseup", "1" });
    // Replacing the shared pointer lets pointerFree poll this drag's process; the previous process
    // object is released here.
    xdotool = std::make_shared<juce::ChildProcess>();
    xdotool->start (command);
}

// xdotool's mousemove takes screen pixels, so points in a picture's own coordinates are converted
// and rounded to the nearest pixel.
juce::Point<int> onScreen (juce::Component& c, juce::Point<float> local)
{
    return c.localPointToGlobal (local).roundToInt();
}

} // namespace

void addFxPictureSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessorEditor& editor,
                        RuvonaSovelQelAudioProcessor& processor, const juce::File& folder)
{
    // These are pointers because the [=] steps below must reach the caller's objects; a reference
    // captured by copy would copy the object itself.
    auto* ed = &editor;
    auto* proc = &processor;
    auto* chk = &checks;
    // raw reads a plain value. set takes a plain value and converts it to the parameter's 0..1
    // range before notifying the host.
    const auto raw = [proc] (const char* id) { return proc->parameters.getRawParameterValue (id)->load(); };
    const auto set = [proc] (const juce::String& id, float plain) {
        auto* p = proc->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };
    const auto picture = [ed] (const char* viewId) { return findView (*ed, viewId); };
    auto counter = std::make_shared<RepaintCounter>();
    // A holder of a shared_ptr, so the copy in every step sees the process that the latest drag
    // started.
    auto xdotool = std::make_shared<std::shared_ptr<juce::ChildProcess>>();
    // A drag starts only once the one before it has released the button: on a loaded machine a late
    // release from the previous drag would otherwise land in the middle of the next one.
    const auto pointerFree = [xdotool] { return *xdotool == nullptr || ! (*xdotool)->isRunning(); };

    // An EQ with a boosted mid band, a reverb with a long tail and a saturator with a driven Air
    // band, in the first three slots, switched on; the other slots empty, so the list shows these.
    script.then (100, [=] {
        ed->setSize (1440, 768);
        ed->selectPage (0);
        // Slots 4 to 6 get type 0 and are switched off, so only the first three rows appear in the
        // list.
        const float types[] = { 3.0f, 2.0f, 4.0f, 0.0f, 0.0f, 0.0f };
        for (int slot = 1; slot <= 6; ++slot)
        {
            set ("fx" + juce::String (slot) + "_type", types[slot - 1]);
            set ("fx" + juce::String (slot) + "_enabled", slot <= 3 ? 1.0f : 0.0f);
        }
    });
    script.then (300, [=] {
        // clang-format off
        const std::pair<const char*, float> values[] {
            { "fx1_param_01", 0.36f }, { "fx1_param_02", 0.13f }, { "fx1_param_03", 0.42f }, { "fx1_param_04", 0.5f },
            { "fx1_param_05", 0.3f },  { "fx1_param_06", 0.92f }, { "fx1_param_07", 0.57f }, { "fx1_param_08", 0.13f },
            { "fx1_param_09", 0.6f },
            { "fx2_param_01", 0.3f },  { "fx2_param_03", 0.95f }, { "fx2_param_04", 0.6f },  { "fx2_param_05", 0.8f },
            { "fx2_param_06", 0.2f },  { "fx2_param_08", 0.9f },  { "fx2_param_09", 0.3f },  { "fx2_param_10", 0.1f },
            { "fx2_param_11", 0.8f },  { "fx2_param_12", 0.75f },
            { "fx3_param_01", 0.8f },  { "fx3_param_02", 0.5f },  { "fx3_param_03", 0.28f }, { "fx3_param_04", 0.16f },
            { "fx3_param_05", 0.95f }, { "fx3_param_06", 0.5f },  { "fx3_param_07", 0.2f },  { "fx3_param_08", 4.0f / 6.0f },
        };
        // clang-format on
        for (auto [id, value] : values)
            set (id, value);
        // The page switches only after every value is set, so the pictures in the 900 ms step draw
        // with these values.
        ed->selectPage (1);
    });
    script.then (900, [=] {
        const std::pair<const char*, const char*> shots[] {
            { "fxEditorEqCurve1", "fx-eq-curve-boosted-mid.png" },
            { "fxEditorReverbSpace2", "fx-reverb-space-long-tail.png" },
            { "fxEditorSaturatorCurve3", "fx-saturator-drive-driven-air.png" },
        };
        for (auto [viewId, name] : shots)
        {
            // A missing or hidden view records one failure and takes no screenshot.
            auto* c = picture (viewId);
            chk->expect (c != nullptr && c->isShowing(), juce::String (viewId) + " shows on the FX page");
            if (c == nullptr || ! c->isShowing())
                continue;
            const auto shot = rsq::test::takeScreenshot (folder.getChildFile (name), c->getScreenBounds());
            // More than 40 distinct colours separates a drawn picture from an empty or flat area.
            chk->expect (shot.isValid() && rsq::test::countDistinctColours (shot) > 40, juce::String (name) + " has a picture");
        }
        const auto page = rsq::test::takeScreenshot (folder.getChildFile ("editor-FX-pictures.png"), ed->getScreenBounds());
        chk->expect (page.isValid(), "editor-FX-pictures.png written");
    });

    // Idle on the FX page: the timer's refreshes repaint nothing.
    script.then (100, [=] {
        // The counter covers the whole editor, so a paint anywhere in it is counted.
        ed->addAndMakeVisible (*counter);
        counter->setBounds (ed->getLocalBounds());
        counter->startSettling();
    });
    // Waits up to 10 s for paints from the page switch to stop, then zeroes the count so that only
    // the idle 1.6 s that follows is measured.
    script.thenOnce ([=] { return counter->isSettled(); }, 10000, [=] { counter->reset(); });
    script.then (1600, [=] {
        chk->expect (counter->paints == 0, "an idle FX page with its pictures repaints nothing (" + counter->summary() + ")");
        ed->removeChildComponent (counter.get());
    });

    // Drags with the X server's pointer: LOW to the right edge, TAIL to the top, Body to the top.
    script.then (100, [=] {
        // Handle 0 moves from its centre to 4 px inside the right edge at the same height.
        if (auto* eq = dynamic_cast<rsq::editor::FxEqCurveDisplay*> (picture ("fxEditorEqCurve1")))
            dragOnScreen (*xdotool, onScreen (*eq, eq->handleCentre (0)),
                          onScreen (*eq, { (float) eq->getWidth() - 4.0f, eq->handleCentre (0).y }));
    });
    // Waits for both the parameter and the button release; the check's text gives 420 Hz as the
    // frequency for fx1_param_01 at its top.
    script.thenOnce ([=] { return raw ("fx1_param_01") > 0.999f && pointerFree(); }, 5000, [=] {
        chk->expect (raw ("fx1_param_01") > 0.999f && std::abs (raw ("eq_band1_freq") - 420.0f) < 0.5f,
                     "dragging the EQ's LOW handle to the right edge sets 420 Hz (" + juce::String (raw ("eq_band1_freq"))
                         + " Hz)");
    });
    script.thenOnce (pointerFree, 5000, [=] {
        // Handle 2 moves straight up to 2 px below the picture's top edge.
        if (auto* reverb = dynamic_cast<rsq::editor::FxReverbSpaceDisplay*> (picture ("fxEditorReverbSpace2")))
            dragOnScreen (*xdotool, onScreen (*reverb, reverb->handleCentre (2)), onScreen (*reverb, { reverb->handleCentre (2).x, 2.0f }));
    });
    script.thenOnce ([=] { return raw ("fx2_param_03") > 0.999f && pointerFree(); }, 5000, [=] {
        chk->expect (raw ("fx2_param_03") > 0.999f && std::abs (raw ("reverb_decay") - 10.0f) < 0.01f,
                     "dragging the reverb's TAIL handle to the top sets a 10 s decay (" + juce::String (raw ("reverb_decay"))
                         + " s)");
    });
    script.thenOnce (pointerFree, 5000, [=] {
        if (auto* saturator = picture ("fxEditorSaturatorCurve3"))
        {
            // The Body bar's x is 56% of the width minus 2, plus 15 px; a width of 402 gives 0.56
            // × 400 + 15 = 239. The drag runs from 12 px above the bottom to 12 px below the top.
            const float bodyX = 0.56f * (float) (saturator->getWidth() - 2) + 9.0f + 6.0f;
            dragOnScreen (*xdotool, onScreen (*saturator, { bodyX, (float) saturator->getHeight() - 12.0f }),
                          onScreen (*saturator, { bodyX, 12.0f }));
        }
    });
    // mbsat_low_drive must follow fx3_param_03 to within 1e-4.
    script.thenOnce ([=] { return raw ("fx3_param_03") > 0.97f && pointerFree(); }, 5000, [=] {
        chk->expect (raw ("fx3_param_03") > 0.97f && std::abs (raw ("mbsat_low_drive") - raw ("fx3_param_03")) < 1e-4f,
                     "dragging the saturator's Body bar up drives the low band (" + juce::String (raw ("mbsat_low_drive"))
                         + ")");
        // This page screenshot shows all three pictures after their drags.
        const auto shot = rsq::test::takeScreenshot (folder.getChildFile ("editor-FX-pictures-dragged.png"), ed->getScreenBounds());
        chk->expect (shot.isValid(), "editor-FX-pictures-dragged.png written");
    });
}
} // namespace rsq::editorgui
