#include "EditorGuiRun.h"
#include "FxPictureSteps.h"

#include "AboutBoxShots.h"
#include "BankMenuShots.h"
#include "BrowserRatingShots.h"
#include "BrowserShots.h"
#include "ClosedWindowShots.h"
#include "FxSlotDragShots.h"
#include "GuiScript.h"
#include "ModulatorPanelShots.h"
#include "PresetActionChecks.h"
#include "PresetDialogChecks.h"
#include "PresetRenameRuleChecks.h"
#include "RepaintCounter.h"
#include "Screenshot.h"

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "ViewLookup.h"

#include <memory>

namespace rsq::editorgui
{
namespace
{
using rsq::test::Checks;
using rsq::test::Script;

const char* const pageNames[] = { "MAIN", "FX", "MOD", "BROWSER" };

struct EditorSize
{
    int width, height;
};
// The design size, the common laptop and small screens down to 1024 x 600, double size and a
// stretched window.
const EditorSize sizes[] = { { 1440, 768 }, { 1366, 728 }, { 1280, 683 }, { 1080, 576 },
                             { 1024, 546 }, { 2160, 1152 }, { 2160, 576 } };

juce::Rectangle<int> scaled (juce::Rectangle<int> design, EditorSize size)
{
    const float sx = (float) size.width / 1440.0f, sy = (float) size.height / 768.0f;
    return design.toFloat().transformedBy (juce::AffineTransform::scale (sx, sy)).getSmallestIntegerContainer();
}

float maxBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    float brightest = 0.0f;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            brightest = juce::jmax (brightest, (c.getRed() + c.getGreen() + c.getBlue()) / 3.0f);
        }
    return brightest;
}

// The painted frame must meet the widgets at every size: the title in its plate, the engine
// caption in the footer, inside the window.
void checkFrame (Checks& checks, const juce::Image& shot, EditorSize size, const juce::String& name)
{
    checks.expect (shot.getWidth() == size.width && shot.getHeight() == size.height, name + " has the editor's size");
    const auto title = maxBrightness (shot, scaled ({ 22, 12, 270, 32 }, size));
    checks.expect (title > 70.0f, name + " shows the title (brightest " + juce::String (title, 0) + ")");
    const auto caption = maxBrightness (shot, scaled ({ 18, 740, 260, 20 }, size));
    const auto belowTabs = maxBrightness (shot, scaled ({ 600, 112, 80, 2 }, size));
    checks.expect (caption > 25.0f && caption > belowTabs * 2.0f,
                   name + " shows the footer caption (brightest " + juce::String (caption, 0) + ")");
}
} // namespace

int runEditorChecks (const juce::File& screenshotFolder)
{
    screenshotFolder.createDirectory();
    Checks checks;
    RuvonaSovelQelAudioProcessor processor;
    std::unique_ptr<RuvonaSovelQelAudioProcessorEditor> editor (
        static_cast<RuvonaSovelQelAudioProcessorEditor*> (processor.createEditor()));

    // Writes in the first quarter second are dropped; an editor gone before then leaves a
    // callback that finds nothing.
    const auto masterGain = [&] { return processor.parameters.getRawParameterValue ("global_master_gain")->load(); };
    editor->setParameterFromUi ("global_master_gain", 0.3f);
    checks.expect (juce::approximatelyEqual (masterGain(), 0.8f), "a write during the start-up window is dropped");
    RuvonaSovelQelAudioProcessor shortLived;
    delete shortLived.createEditor();
    checks.expect (! shortLived.editorOpen.load(), "a closed editor marks itself closed");

    editor->addToDesktop (0);
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);
    editor->toFront (true);

    RepaintCounter counter;
    Script script;

    const auto writeGoesThrough = [&] {
        editor->setParameterFromUi ("global_master_gain", 0.3f);
        return juce::approximatelyEqual (masterGain(), 0.3f);
    };
    script.thenOnce (writeGoesThrough, 5000, [&] {
        checks.expect (juce::approximatelyEqual (masterGain(), 0.3f), "a write after the start-up window goes through");
        editor->setParameterFromUi ("global_master_gain", 0.8f);
    });

    for (const auto size : sizes)
        for (int page = 0; page < 4; ++page)
        {
            script.then (page == 0 ? 400 : 150, [&, size, page] {
                editor->setSize (size.width, size.height);
                editor->selectPage (page);
            });
            // A new size repaints the whole window: give a loaded machine time to finish it.
            script.then (page == 0 ? 1200 : 400, [&, size, page] {
                const auto name = juce::String ("editor-") + pageNames[page] + "-" + juce::String (size.width) + "x"
                                  + juce::String (size.height) + ".png";
                const auto shot = rsq::test::takeScreenshot (screenshotFolder.getChildFile (name), editor->getScreenBounds());
                checks.expect (shot.isValid(), name + " written");
                if (shot.isValid())
                    checkFrame (checks, shot, size, name);
            });
        }

    // The kill switch on the FX page, clicked as a user would.
    script.then (100, [&] {
        editor->setSize (1440, 768);
        editor->selectPage (1);
        auto* kill = dynamic_cast<juce::Button*> (findView (*editor, "fxRackAllKill"));
        checks.expect (kill != nullptr && kill->isShowing(), "the FX ALL KILL switch shows on the FX page");
        if (kill != nullptr)
            kill->triggerClick();
    });
    script.thenOnce ([&] { return processor.isFxRackKilled(); }, 5000, [&] {
        checks.expect (processor.isFxRackKilled(), "clicking FX ALL KILL bypasses the rack");
        const auto shot = rsq::test::takeScreenshot (screenshotFolder.getChildFile ("editor-FX-killed.png"),
                                                     editor->getScreenBounds());
        checks.expect (shot.isValid(), "editor-FX-killed.png written");
        if (auto* kill = dynamic_cast<juce::Button*> (findView (*editor, "fxRackAllKill")))
            kill->triggerClick();
    });
    script.thenOnce ([&] { return ! processor.isFxRackKilled(); }, 5000,
                     [&] { checks.expect (! processor.isFxRackKilled(), "a second click makes the rack active again"); });

    // An effect preset on the first slot, with its status line.
    script.then (100, [&] { editor->applyDelayFxPreset (9); });
    script.then (400, [&] {
        const auto shot = rsq::test::takeScreenshot (screenshotFolder.getChildFile ("editor-FX-delay-preset.png"),
                                                     editor->getScreenBounds());
        checks.expect (shot.isValid(), "editor-FX-delay-preset.png written");
        bool statusShown = false;
        for (auto* child : editor->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                statusShown = statusShown || (label->isShowing() && label->getText() == "Delay preset: Festival Throw");
        checks.expect (statusShown, "the status line names the applied delay preset");
    });

    // The MAIN page's Filter 2 tab, and a click on the lowest key of the on-screen keyboard.
    script.then (100, [&] {
        editor->selectPage (0);
        if (auto* tab = dynamic_cast<juce::Button*> (findView (*editor, "Filter 2")))
            tab->triggerClick();
    });
    script.then (400, [&] {
        const auto shot = rsq::test::takeScreenshot (screenshotFolder.getChildFile ("editor-MAIN-filter2.png"),
                                                     editor->getScreenBounds());
        checks.expect (shot.isValid(), "editor-MAIN-filter2.png written");
        if (auto* tab = dynamic_cast<juce::Button*> (findView (*editor, "Filter 1")))
            tab->triggerClick();

        auto* keyboard = dynamic_cast<juce::MidiKeyboardComponent*> (findView (*editor, "performanceKeyboard"));
        checks.expect (keyboard != nullptr && keyboard->isShowing(), "the on-screen keyboard shows on MAIN");
        if (keyboard == nullptr)
            return;
        const juce::Point<float> lowestKey (keyboard->getKeyWidth() * 0.5f, (float) keyboard->getHeight() - 4.0f);
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), lowestKey,
                                      juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, keyboard, keyboard, now, lowestKey, now, 1, false);
        keyboard->mouseDown (press);
        checks.expect (processor.getKeyboardState().isNoteOn (1, 24), "a click on the lowest key turns note 24 on");
        keyboard->mouseUp (press);
        checks.expect (! processor.getKeyboardState().isNoteOn (1, 24), "releasing the key turns note 24 off");
    });

    addModulatorPanelSteps (script, checks, processor, *editor, screenshotFolder);
    addBrowserSteps (script, checks, processor, *editor, screenshotFolder);
    addFxSlotDragSteps (script, checks, processor, *editor, screenshotFolder);
    addPresetDialogSteps (script, checks, processor, *editor, screenshotFolder);
    addPresetActionSteps (script, checks, processor, *editor, screenshotFolder);
    addPresetRenameRuleSteps (script, checks, processor, *editor);
    addBrowserRatingSteps (script, checks, *editor, screenshotFolder);
    addBankMenuSteps (script, checks, processor, *editor, screenshotFolder);
    addAboutBoxSteps (script, checks, *editor, screenshotFolder);

    // The FX rows with a delay, a reverb and an equaliser, then five typed slots scrolled to the
    // end; the MOD page with one route on and one with a source only.
    const auto setPlain = [&] (const juce::String& id, float value) {
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    const auto shoot = [&] (const juce::String& name) {
        const auto shot = rsq::test::takeScreenshot (screenshotFolder.getChildFile (name), editor->getScreenBounds());
        checks.expect (shot.isValid(), name + " written");
    };
    script.then (100, [&] {
        const int types[] = { 1, 2, 3, 0, 0, 0 };
        for (int n = 1; n <= 6; ++n)
        {
            setPlain ("fx" + juce::String (n) + "_type", (float) types[n - 1]);
            setPlain ("fx" + juce::String (n) + "_enabled", 1.0f);
        }
        setPlain ("fx1_param_09", 0.0f);
        setPlain ("fx2_param_03", 0.6f);
        editor->selectPage (1);
    });
    script.then (600, [&] {
        shoot ("editor-FX-rows.png");
        auto* delayDivider = findView (*editor, "fxEditorRowDivider1");
        auto* reverbSpace = findView (*editor, "fxEditorReverbSpace2");
        auto* eqCurve = findView (*editor, "fxEditorEqCurve3");
        checks.expect (delayDivider != nullptr && delayDivider->isShowing() && reverbSpace != nullptr
                           && reverbSpace->isShowing() && eqCurve != nullptr && eqCurve->isShowing(),
                       "the delay, reverb and equaliser rows show their divider and pictures");
        setPlain ("fx4_type", 4.0f);
        setPlain ("fx5_type", 7.0f);
        setPlain ("fx5_enabled", 0.0f);
        editor->applyScaledLayout();
        if (auto* scroll = dynamic_cast<juce::Slider*> (findView (*editor, "fxEditorListScroll")))
            scroll->setValue (scroll->getMinimum(), juce::sendNotificationSync);
    });
    script.then (600, [&] {
        shoot ("editor-FX-scrolled.png");
        auto* compressorSlot = findView (*editor, "fxEditorRowSlot5");
        auto* delaySlot = findView (*editor, "fxEditorRowSlot1");
        checks.expect (compressorSlot != nullptr && compressorSlot->isShowing() && delaySlot != nullptr
                           && ! delaySlot->isShowing(),
                       "scrolled to the end, the rows show the last three typed slots");
        editor->addAndMakeVisible (counter);
        counter.setBounds (editor->getLocalBounds());
        counter.startSettling();
    });
    script.thenOnce ([&] { return counter.isSettled(); }, 10000, [&] { counter.reset(); });
    script.then (1600, [&] {
        checks.expect (counter.paints == 0, "status ticks on an unchanged FX rack paint nothing (" + counter.summary() + ")");
        editor->removeChildComponent (&counter);
        setPlain ("mod1_enabled", 1.0f);
        setPlain ("mod1_source", 6.0f);
        setPlain ("mod1_target", 3.0f);
        setPlain ("mod1_amount", 0.8f);
        setPlain ("mod3_source", 2.0f);
        editor->selectPage (2);
    });
    script.then (600, [&] { shoot ("editor-MOD-routes.png"); });

    addFxPictureSteps (script, checks, *editor, processor, screenshotFolder);

    // Idle: three status ticks with nothing changed paint nothing.
    script.then (100, [&] {
        editor->selectPage (0);
        editor->addAndMakeVisible (counter);
        counter.setBounds (editor->getLocalBounds());
        counter.startSettling();
    });
    script.thenOnce ([&] { return counter.isSettled(); }, 10000, [&] { counter.reset(); });
    script.then (1600, [&] {
        checks.expect (counter.paints == 0, "an idle editor repaints nothing (" + counter.summary() + ")");
        processor.cpuLoadPercent = 37.0f;
    });
    script.thenOnce ([&] { return counter.paints > 0; }, 3000, [&] {
        checks.expect (counter.paints > 0, "a new load figure repaints the readout");
        editor->removeChildComponent (&counter);
    });

    addClosedWindowSteps (script, checks, processor, *editor, screenshotFolder);

    script.run();
    editor.reset();
    checks.expect (! processor.editorOpen.load(), "closing the editor marks it closed");

    std::cout << (checks.failures.isEmpty() ? "all editor window checks passed\n" : "editor window checks failed\n");
    return checks.failures.isEmpty() ? 0 : 1;
}
} // namespace rsq::editorgui
