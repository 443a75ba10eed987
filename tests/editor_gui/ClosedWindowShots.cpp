#include "ClosedWindowShots.h"

#include "BankMenuShots.h"

#include "DialogDriving.h"
#include "RepaintCounter.h"
#include "Screenshot.h"

#include "presets/BankRecord.h"
#include "tests/unit/editor/EditorProbe.h"

#include <functional>
#include <memory>

namespace rsq::editorgui
{
namespace
{
// The open popup menu: modal, and not a dialog.
juce::Component* shownMenu()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();
    return modal != nullptr && dynamic_cast<juce::AlertWindow*> (modal) == nullptr ? modal : nullptr;
}

juce::Rectangle<int> menuItemBounds (const juce::String& text)
{
    if (auto* menu = shownMenu())
        for (auto* item : menu->getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return item->getScreenBounds();
    return {};
}

juce::Rectangle<int> dialogButtonBounds (const juce::String& text)
{
    if (auto* dialog = shownDialog())
        if (auto* button = buttonIn (*dialog, text))
            return button->getScreenBounds();
    return {};
}

// A press and release of the left button where the pointer rests, sent through the X server as a
// user's click is: the last events the server has for the program until the pointer moves again.
// Started in the background, so they reach a message loop that waits for them as it would for a user.
std::shared_ptr<juce::ChildProcess> clickWhereThePointerIs()
{
    auto click = std::make_shared<juce::ChildProcess>();
    return click->start ("xdotool click 1", 0) ? click : nullptr;
}

// Pixels in the area (image coordinates) whose red, green or blue differ by more than a repaint's
// anti-aliasing could move them; and how many were looked at. A dark dialog over the dark editor
// moves most pixels by more than this, a repaint of the same picture none.
struct Difference
{
    int differing = 0, total = 0;
    double fraction() const { return total > 0 ? (double) differing / total : 0.0; }
};

Difference compareImages (const juce::Image& a, const juce::Image& b, const juce::RectangleList<int>& area)
{
    constexpr int tolerance = 16;
    Difference result;
    for (auto rectangle : area)
    {
        rectangle = rectangle.getIntersection (a.getBounds()).getIntersection (b.getBounds());
        for (int y = rectangle.getY(); y < rectangle.getBottom(); ++y)
            for (int x = rectangle.getX(); x < rectangle.getRight(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                const int channel = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                                std::abs (p.getBlue() - q.getBlue()));
                result.differing += channel > tolerance ? 1 : 0;
                ++result.total;
            }
    }
    return result;
}

struct ClosingCase
{
    const char* name;
    std::function<void()> open;
    // True once the window to close is on the screen (it may step through an earlier dialog).
    std::function<bool()> shown;
    // What the click lands on: a dialog button's or a menu item's text.
    const char* target;
    // The click opens the next menu in the same place: only the part of the closed window it
    // leaves uncovered is compared, and the next menu is dismissed afterwards.
    bool opensNextMenu = false;
};

struct CaseRun
{
    juce::Component::SafePointer<juce::Component> window;
    juce::Rectangle<int> windowBounds, targetBounds;
    juce::Image before, open;
    std::shared_ptr<juce::ChildProcess> click;
    // Over the shown window while it is looked at.
    RepaintCounter windowPaints;
};

juce::Component* shownWindow()
{
    if (auto* dialog = shownDialog())
        return dialog;
    return shownMenu();
}

// True once the shown window has painted and settled, counted from the first call that finds it:
// then its place is final and its picture on the screen. The counter's arrival repaints the whole
// window, so a window that painted before it was looked at paints once more.
bool shownWindowSettled (RepaintCounter& counter)
{
    auto* window = shownWindow();
    if (window == nullptr)
        return false;
    if (counter.getParentComponent() != window)
    {
        counter.reset();
        window->addAndMakeVisible (counter);
        counter.setBounds (window->getLocalBounds());
        counter.startSettling();
        return false;
    }
    return counter.hasPaintedAndSettled();
}

// Leaves the window as the program made it before it is closed.
void stopWatching (RepaintCounter& counter)
{
    if (auto* parent = counter.getParentComponent())
        parent->removeChildComponent (&counter);
}

juce::Rectangle<int> targetBounds (const juce::String& target)
{
    return shownDialog() != nullptr ? dialogButtonBounds (target) : menuItemBounds (target);
}

// The stand-alone program shows the editor in an opaque window, whose picture the X server keeps no
// copy of: what a closed menu or dialog uncovers there is painted again only on the Expose the
// server sends. (The editor alone on the desktop gets a window with an alpha channel, which the
// server redirects and composites itself, so it would hide the fault.)
struct OpaqueHostWindow final : juce::Component
{
    OpaqueHostWindow() { setOpaque (true); }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        painted = true;
    }
    bool painted = false;
};

// Gives a tooltip no room, so none shows whatever brings it up.
struct NoTooltipLook final : juce::LookAndFeel_V4
{
    juce::Rectangle<int> getTooltipBounds (const juce::String&, juce::Point<int>, juce::Rectangle<int>) override { return {}; }
};
} // namespace

void addClosedWindowSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                           RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder,
                           const juce::StringArray& windows)
{
    // The steps run after this function returns: they hold copies of its locals, never references.
    auto probe = std::make_shared<rsq::editor::EditorProbe> (rsq::editor::EditorProbe { editor });
    const auto clickButton = [&editor] (const juce::String& text) {
        if (auto* button = buttonIn (editor, text))
            button->triggerClick();
    };
    const auto openFromAction = [&editor] (int page, const char* action) {
        return [&editor, page, action] {
            editor.selectPage (page);
            clickAction (editor, action);
        };
    };
    // "Confirm Save" follows "Save Preset" answered with "Save".
    auto savePressed = std::make_shared<bool> (false);

    const std::vector<ClosingCase> cases {
        { "about", [=] { clickButton ("About"); }, [] { return dialogTitled ("About Ruvona Sovel Qel"); }, "OK" },
        { "save", openFromAction (0, "savePreset"), [] { return dialogTitled ("Save Preset"); }, "Cancel" },
        { "confirm-save",
          [=] {
              *savePressed = false;
              openFromAction (0, "savePreset")();
          },
          [savePressed] {
              if (dialogTitled ("Save Preset") && ! *savePressed)
              {
                  *savePressed = true;
                  press ("Save");
              }
              return dialogTitled ("Confirm Save");
          },
          "Cancel" },
        { "rename", openFromAction (3, "renamePreset"), [] { return dialogTitled ("Rename Preset"); }, "Cancel" },
        { "initialize", openFromAction (0, "initializePreset"), [] { return dialogTitled ("Initialize Preset"); }, "No" },
        { "delete", openFromAction (0, "deletePreset"), [] { return dialogTitled ("Delete Preset"); }, "Cancel" },
        { "bank-menu", [=] { clickButton ("Bank"); }, [] { return shownMenu() != nullptr; }, "Rename Bank...", true },
        // A selector's menu, closed by choosing the item already selected ("User").
        { "bank-selector-menu", [probe] { probe->bankCombo()->showPopup(); }, [] { return shownMenu() != nullptr; }, "User" },
    };

    // A user preset selected (Rename and Delete act on it) and one expansion bank (the Bank menu's
    // rename entry needs one; a one-line list of banks leaves most of the Bank menu uncovered).
    // Tooltips stay off from here on: one showing where the pointer rests would differ between two
    // screenshots. A long delay alone is not enough: a tip the steps before left showing stays up,
    // and a tip that shows follows the pointer to the next widget at once.
    auto host = std::make_shared<OpaqueHostWindow>();
    auto noTooltips = std::make_shared<NoTooltipLook>();
    // Over the editor: each screenshot of it waits until what it should show has painted and settled.
    auto editorPaints = std::make_shared<RepaintCounter>();
    script.then (100, [=, &processor, &editor] {
        editor.setSize (1440, 768);
        editor.selectPage (0);
        editor.addAndMakeVisible (*editorPaints);
        editorPaints->setBounds (editor.getLocalBounds());
        host->setBounds (editor.getScreenBounds());
        host->addAndMakeVisible (editor);
        editor.setTopLeftPosition (0, 0);
        host->addToDesktop (0);
        host->setVisible (true);
        host->toFront (true);
        for (auto* child : editor.getChildren())
            if (auto* tooltips = dynamic_cast<juce::TooltipWindow*> (child))
            {
                tooltips->setMillisecondsBeforeTipAppears (3600 * 1000);
                tooltips->setLookAndFeel (noTooltips.get());
                tooltips->hideTip();
            }
        rsq::presets::UserPresetFields fields;
        fields.name = "Closing Test";
        processor.presetManager.savePreset (fields);
        const auto bankFolder = processor.expansionBankStore.folder;
        for (const auto& bank : bankFolder.findChildFiles (juce::File::findFiles, false, "*.qel"))
            bank.deleteFile();
        writeBank (bankFolder.getChildFile ("Closing.qel"), "Closing");
        probe->refreshPresetSelectors();
        probe->bankCombo()->setSelectedId (2, juce::sendNotificationSync);
        chooseItemNamed (*probe->presetCombo(), "Closing Test");
    });
    script.thenOnce ([host] { return host->painted; }, 5000,
                     [host, &checks] { checks.expect (host->painted, "the editor shows in an opaque window"); });

    for (const auto& closing : cases)
    {
        if (! windows.contains (closing.name))
            continue;
        auto run = std::make_shared<CaseRun>();
        const juce::String name (closing.name);
        const auto shoot = [&editor, screenshotFolder, name] (const char* stage) {
            return rsq::test::takeScreenshot (screenshotFolder.getChildFile ("closed-" + name + "-" + stage + ".png"),
                                              editor.getScreenBounds());
        };
        const auto gone = [run] { return run->window == nullptr || ! run->window->isVisible(); };

        // A dry run finds where the window and its button or item lie; the window is closed without
        // a click, and the pointer then rests where the click will land.
        script.then (150, closing.open);
        script.thenWhen ([=] { return closing.shown() && shownWindowSettled (run->windowPaints); }, checks,
                         name + ": the window opens, paints and settles", [=, &checks] {
            stopWatching (run->windowPaints);
            checks.expect (closing.shown(), name + ": the window opens");
            run->window = shownWindow();
            run->windowBounds = run->window != nullptr ? run->window->getScreenBounds() : juce::Rectangle<int>();
            run->targetBounds = targetBounds (closing.target);
            checks.expect (! run->targetBounds.isEmpty(), name + ": it shows \"" + closing.target + "\"");
            if (shownDialog() != nullptr)
                press (closing.target);
            else
                juce::PopupMenu::dismissAllActiveMenus();
        });
        // A repaint of the whole window, so the first screenshot holds the editor whatever the
        // quiet close left.
        script.thenWhen (gone, checks, name + ": the window closes without a click", [run, host, editorPaints] {
            juce::Desktop::setMousePosition (run->targetBounds.getCentre());
            editorPaints->reset();
            host->repaint();
            editorPaints->startSettling();
        });

        script.thenWhen ([editorPaints] { return editorPaints->hasPaintedAndSettled(); }, checks,
                         name + ": the editor repaints and settles before the first screenshot", [=] {
            run->before = shoot ("before");
            closing.open();
        });
        script.thenWhen ([=] { return closing.shown() && shownWindowSettled (run->windowPaints); }, checks,
                         name + ": the window opens again, paints and settles", [=, &checks] {
            stopWatching (run->windowPaints);
            run->window = shownWindow();
            run->open = shoot ("open");
            const bool samePlace = run->window != nullptr && run->window->getScreenBounds() == run->windowBounds
                                   && targetBounds (closing.target) == run->targetBounds;
            checks.expect (samePlace, name + ": it opens again in the same place");
            editorPaints->reset();
            run->click = clickWhereThePointerIs();
            checks.expect (run->click != nullptr, name + ": xdotool starts to click on \"" + closing.target + "\"");
        });
        // The pointer does not move meanwhile: the repaint of what the window covered is the X
        // server's Expose, answered by the editor alone.
        const auto clicked = [=] {
            return (run->click == nullptr || ! run->click->isRunning()) && gone()
                   && (! closing.opensNextMenu || shownMenu() != nullptr);
        };
        script.thenWhen (clicked, checks, name + ": xdotool has clicked and the window is gone",
                         [editorPaints] { editorPaints->startSettling(); });
        script.thenWhen ([editorPaints] { return editorPaints->hasPaintedAndSettled(); }, checks,
                         name + ": the editor repaints what the window covered and settles", [=, &checks, &editor] {
            checks.expect (run->click != nullptr && run->click->waitForProcessToFinish (5000) && run->click->getExitCode() == 0,
                           name + ": xdotool clicks");
            checks.expect (gone(), name + ": the click closes the window");
            const auto after = shoot ("after");
            if (! run->before.isValid() || ! run->open.isValid() || ! after.isValid())
            {
                checks.expect (false, name + ": screenshots written");
                return;
            }
            const auto origin = editor.getScreenPosition();
            juce::RectangleList<int> covered (run->windowBounds.translated (-origin.x, -origin.y));
            if (closing.opensNextMenu)
                if (auto* next = shownMenu())
                    covered.subtract (next->getScreenBounds().translated (-origin.x, -origin.y));

            const auto count = [] (const Difference& d) {
                return juce::String (d.differing) + " of " + juce::String (d.total) + " pixels";
            };
            const auto shown = compareImages (run->before, run->open, covered);
            checks.expect (shown.fraction() > 0.25, name + ": the open window changes the screen (" + count (shown) + ")");
            const auto left = compareImages (run->before, after, covered);
            checks.expect (left.total > 0 && left.fraction() < 0.005,
                           name + ": after the click the editor looks as before it opened (" + count (left) + " differ)");
            juce::PopupMenu::dismissAllActiveMenus();
        });
        script.thenOnce ([] { return shownWindow() == nullptr; }, 5000, [] {});
    }

    // The editor back on the desktop by itself, as the steps before these had it.
    script.then (100, [host, noTooltips, editorPaints, &editor] {
        editor.removeChildComponent (editorPaints.get());
        for (auto* child : editor.getChildren())
            if (auto* tooltips = dynamic_cast<juce::TooltipWindow*> (child))
                tooltips->setLookAndFeel (nullptr);
        const auto bounds = editor.getScreenBounds();
        host->removeChildComponent (&editor);
        host->removeFromDesktop();
        editor.addToDesktop (0);
        editor.setBounds (bounds);
        editor.setVisible (true);
    });
}
} // namespace rsq::editorgui
