/*
 * Runs a scripted screenshot tour of the gallery in one window that uses the project's look and
 * feel. All four pages are built up front, and show swaps which one is the window's only child.
 * Steps are queued with script.then and run in order by script.run. They take screenshots, compare
 * each enabled widget with its disabled twin, drive popup menus, and count paints. Some steps
 * depend on the step before: one resets paint counts and re-pushes values, and the next reads the
 * counts, while menuBounds carries the menu's position from one step to the next. Every failed
 * expectation collects in checks, and any failure makes the run return 1.
 */
#include "GalleryRun.h"

#include "DisplaysPage.h"
#include "GuiScript.h"
#include "Screenshot.h"
#include "ToolkitPage.h"
#include "WidgetsPage.h"

#include "gui/Palette.h"
#include "gui/RuvonaQelLookAndFeel.h"

#include <functional>
#include <iostream>

namespace rsq::gallery
{
using rsq::test::Checks;
using rsq::test::countDistinctColours;
using rsq::test::meanBrightness;
using rsq::test::Script;
using rsq::test::takeScreenshot;

namespace
{
// parkMouse uses the window size to put the pointer 4 pixels inside the bottom-right corner.
constexpr int windowWidth = 1440;
constexpr int windowHeight = 768;

juce::PopupMenu makeSampleMenu (juce::LookAndFeel& lookAndFeel)
{
    juce::PopupMenu submenu;
    submenu.addItem (20, "Inside the submenu");
    submenu.addItem (21, "Another one");

    juce::PopupMenu menu;
    // Only the top menu is given this look and feel. The submenu gives the hover step something to
    // open.
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (1, "Highlighted item");
    menu.addItem (2, "Plain item");
    // Item 3 is enabled and ticked, and item 4 is disabled, so both states appear in the shot.
    menu.addItem (3, "Ticked item", true, true);
    menu.addItem (4, "Disabled item", false);
    menu.addSeparator();
    menu.addSectionHeader ("Section header");
    menu.addItem (5, "After the header");
    menu.addSubMenu ("Submenu", submenu);
    return menu;
}

// The screen areas of the open popup menus (every window but the gallery's), first opened first.
juce::Array<juce::Rectangle<int>> findMenuWindows (const juce::Component& gallery)
{
    juce::Array<juce::Rectangle<int>> menus;
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* c = &juce::ComponentPeer::getPeer (i)->getComponent(); c != &gallery && c->isShowing())
            menus.add (c->getScreenBounds());
    return menus;
}

// The colour of the menu background gradient at a point of a menu of the given size.
juce::Colour menuGradientAt (juce::Point<int> p, int width, int height)
{
    // Projects the point onto the top-left to bottom-right diagonal: t is 0 at the corner and 1 at
    // the far corner. For a 200 by 100 menu, point (194, 35) gives (38800 + 3500) / (40000 +
    // 10000) = 0.846.
    const double t = (p.x * (double) width + p.y * (double) height) / ((double) width * width + (double) height * height);
    return juce::Colour (0xff0c182au).interpolatedWith (rsq::gui::palette.shadow, (float) t);
}

bool closeColours (juce::Colour a, juce::Colour b, int tolerance)
{
    // Alpha is ignored; each of the three colour channels may differ by up to the tolerance.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Every widget in the enabled half is brighter than its twin in the disabled half.
template <typename Half>
void checkDisabledTwins (Checks& checks, const juce::Image& shot, const Half& enabledHalf, const Half& disabledHalf,
                         std::initializer_list<const char*> names)
{
    for (auto* name : names)
    {
        auto* enabled = enabledHalf.find (name);
        auto* disabled = disabledHalf.find (name);
        // A missing widget counts as a failure and is skipped, so brightness is never read through
        // a null pointer.
        if (enabled == nullptr || disabled == nullptr)
        {
            checks.expect (false, juce::String ("widget ") + name + " exists");
            continue;
        }
        // The window sits at screen (0, 0), so screen bounds double as pixel positions in the
        // shot.
        const double lit = meanBrightness (shot, enabled->getScreenBounds());
        const double dim = meanBrightness (shot, disabled->getScreenBounds());
        checks.expect (dim < lit, juce::String ("disabled ") + name + " darker (" + juce::String (dim, 1) + " < "
                                      + juce::String (lit, 1) + ")");
    }
}

void resetPaints (const juce::Array<PaintCount*>& widgets)
{
    for (auto* w : widgets)
        w->paints = 0;
}

// Widgets that painted since the last reset.
juce::StringArray paintedSinceReset (const juce::Array<PaintCount*>& widgets)
{
    juce::StringArray painted;
    for (auto* w : widgets)
        if (w->paints > 0)
            painted.add (w->component().getName() + " x" + juce::String (w->paints));
    return painted;
}
} // namespace

int runGallery (const juce::File& outputFolder)
{
    outputFolder.createDirectory();
    rsq::gui::RuvonaQelLookAndFeel lookAndFeel;
    Checks checks;

    // A bare opaque component acts as the top-level window, and every page is parented to it in
    // turn.
    juce::Component window;
    window.setLookAndFeel (&lookAndFeel);
    window.setOpaque (true);
    window.setSize (windowWidth, windowHeight);
    ToolkitPage toolkit;
    WidgetsPage widgets;
    DisplaysPage curves (DisplaysHalf::Content::curvesAndEnvelopes);
    DisplaysPage cycles (DisplaysHalf::Content::wavesAndLfos);
    const auto show = [&window] (juce::Component& page) {
        // Removes the current page first, so exactly one page is ever a child of the window.
        window.removeAllChildren();
        page.setBounds (window.getLocalBounds());
        window.addAndMakeVisible (page);
    };
    show (toolkit);
    // The window goes on the desktop only after the first page is in place, so the first paint
    // already shows the toolkit page.
    window.addToDesktop (0);
    window.setTopLeftPosition (0, 0);
    window.setVisible (true);
    // Without a window manager nothing has focus, and an open menu closes itself when no window of
    // the program has it.
    window.setWantsKeyboardFocus (true);
    window.toFront (true);
    window.grabKeyboardFocus();

    const auto shoot = [&] (const char* name, juce::Rectangle<int> area = {}) {
        // An empty area means the whole window. The filter-type step passes a larger area to take
        // in the menu hanging below the window.
        const auto shot = takeScreenshot (outputFolder.getChildFile (name), area.isEmpty() ? window.getScreenBounds() : area);
        checks.expect (shot.isValid(), juce::String (name) + " written");
        if (shot.isValid())
        {
            const auto colours = countDistinctColours (shot);
            // More than 500 distinct colours counts as a real render rather than a blank or flat
            // fill.
            checks.expect (colours > 500, juce::String (name) + " is not blank (" + juce::String (colours) + " colours)");
        }
        return shot;
    };
    const auto parkMouse = [] { juce::Desktop::setMousePosition ({ windowWidth - 4, windowHeight - 4 }); };

    // Set in one step and read in the next, so it lives outside both lambdas.
    juce::Rectangle<int> menuBounds;
    Script script;

    // The look-and-feel on JUCE's widgets, and a popup menu in this look.
    script.then (1200, [&] {
        const auto shot = shoot ("gui-gallery.png");
        if (shot.isValid())
            checkDisabledTwins (checks, shot, toolkit.enabledHalf, toolkit.disabledHalf,
                                { "knob80 0", "knob80 2", "knob48 1", "plain on", "pill on", "pill off", "toggle pill", "combo",
                                  "mod assigned", "tabs", "hslider", "panel short", "panel long" });
    });
    script.then (100, [&] {
        // The menu is shown asynchronously, so its window exists only by the next step, which
        // looks for it.
        makeSampleMenu (lookAndFeel)
            .showMenuAsync (juce::PopupMenu::Options()
                                .withTargetComponent (&toolkit.enabledHalf.popupAnchor())
                                .withStandardItemHeight (22));
    });
    script.then (800, [&] {
        const auto menus = findMenuWindows (window);
        checks.expect (menus.size() == 1, "popup menu window found");
        menuBounds = menus.isEmpty() ? juce::Rectangle<int>() : menus[0];
        // Hover the first item so that it is drawn highlighted.
        juce::Desktop::setMousePosition (menuBounds.getPosition() + juce::Point<int> (40, 2 + 11));
    });
    script.then (700, [&] {
        const auto shot = shoot ("gui-gallery-popup.png");
        if (shot.isValid() && ! menuBounds.isEmpty())
        {
            // Right of the "Plain item" text: only the menu background is drawn there.
            const juce::Point<int> local (menuBounds.getWidth() - 6, 2 + 22 + 11);
            // The screen position is the pixel position in the shot only because the window sits
            // at (0, 0) and the shot starts there.
            const auto seen = shot.getPixelAt (menuBounds.getX() + local.x, menuBounds.getY() + local.y);
            const auto expected = menuGradientAt (local, menuBounds.getWidth(), menuBounds.getHeight());
            // A tolerance of 10 per channel allows for rounding between the gradient's formula and
            // what was drawn.
            checks.expect (closeColours (seen, expected, 10),
                           "popup body has this look's gradient (seen " + seen.toDisplayString (false) + ", expected "
                               + expected.toDisplayString (false) + ")");
        }
        juce::PopupMenu::dismissAllActiveMenus();
        // Moves the pointer away so that no hover highlight carries into the next screenshot.
        parkMouse();
    });

    // The toolkit's own widgets.
    script.then (300, [&] { show (widgets); });
    script.then (1000, [&] {
        const auto shot = shoot ("gui-gallery-widgets.png");
        if (shot.isValid())
            checkDisabledTwins (checks, shot, widgets.enabledHalf, widgets.disabledHalf,
                                { "button on 1", "button off 2", "pill on", "pill off", "page tab 0", "tile 1", "combo caption",
                                  "mod target", "filter type", "knob filter_cutoff", "knob global_master_gain", "label lit",
                                  "panel" });
    });

    // The modulation target popup: one menu however often it is asked for, a submenu on hover.
    auto& target = widgets.enabledHalf.modTarget();
    script.then (100, [&] {
        target.showPopup();
        checks.expect (target.isPopupOpen(), "modulation target popup open");
    });
    script.then (800, [&] {
        // The second call comes while the popup is still open. The checks that follow expect it to
        // leave one menu, not stack a second one.
        target.showPopup();
        const auto menus = findMenuWindows (window);
        checks.expect (menus.size() == 1, "a second press opens no second popup (" + juce::String (menus.size()) + " menus)");
        if (! menus.isEmpty())
            juce::Desktop::setMousePosition (menus[0].getPosition() + juce::Point<int> (30, 2 + 3 * 16 + 8)); // "OSC B"
    });
    script.then (1200, [&] {
        shoot ("gui-gallery-mod-target.png");
        // Two windows means the top popup plus the submenu opened by the hover.
        checks.expect (findMenuWindows (window).size() == 2, "the hovered submenu is open");
        juce::PopupMenu::dismissAllActiveMenus();
        parkMouse();
    });
    script.then (400, [&] {
        checks.expect (! target.isPopupOpen(), "dismissing the popup clears its open state");
        auto& disabledTarget = widgets.disabledHalf.modTarget();
        disabledTarget.showPopup();
        // A synthetic left click at (5, 5) on the disabled box, tried on top of the direct
        // showPopup call. Neither may open a popup.
        disabledTarget.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f },
                                                    juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f,
                                                    0.0f, 0.0f, 0.0f, &disabledTarget, &disabledTarget,
                                                    juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(),
                                                    1, false));
        checks.expect (! disabledTarget.isPopupOpen(), "a disabled combo box opens no popup");
        // Opened at the end of the step, so the next step finds it as the only menu window.
        widgets.enabledHalf.filterType().showPopup();
    });
    script.then (1000, [&] {
        const auto menus = findMenuWindows (window);
        checks.expect (menus.size() == 1, "filter-type popup open");
        // The long menu reaches below the window.
        shoot ("gui-gallery-filter-types.png", menus.isEmpty() ? juce::Rectangle<int>() : window.getScreenBounds().getUnion (menus[0]));
        juce::PopupMenu::dismissAllActiveMenus();
        parkMouse();
    });

    // A combo box deleted while its popup is open: the completion must do nothing.
    std::unique_ptr<rsq::gui::QelComboBox> doomed;
    script.then (400, [&] {
        doomed = std::make_unique<rsq::gui::QelComboBox> ("Doomed");
        doomed->addItemList ({ "One", "Two" }, 1);
        doomed->setBounds (560, 700, 120, 34);
        widgets.enabledHalf.addAndMakeVisible (*doomed);
        doomed->showPopup();
        checks.expect (doomed->isPopupOpen(), "popup of the doomed box open");
    });
    script.then (500, [&] {
        // The box is destroyed first and the menus are dismissed afterwards, so the popup's
        // completion runs after its owner is gone.
        doomed.reset();
        juce::PopupMenu::dismissAllActiveMenus();
    });

    // Nothing paints while nothing changes.
    script.then (600, [&] {
        for (auto* half : { &widgets.enabledHalf, &widgets.disabledHalf })
        {
            // No counts have been reset before this, so every counted widget must have painted at
            // least once since its page was shown.
            checks.expect (paintedSinceReset (half->counted()).size() == half->counted().size(), "every widget painted once shown");
            resetPaints (half->counted());
            // Counts are zeroed before the re-push, so the next step sees only paints the re-push
            // caused.
            half->setShownValuesAgain();
        }
    });
    script.then (500, [&] {
        for (auto* half : { &widgets.enabledHalf, &widgets.disabledHalf })
        {
            const auto painted = paintedSinceReset (half->counted());
            checks.expect (painted.isEmpty(), "setters with the shown values paint nothing (" + painted.joinIntoString (", ") + ")");
            resetPaints (half->counted());
        }
        // A repaint of the parent alone. The next step expects the panel's own paint count to stay
        // at 0.
        widgets.enabledHalf.repaint();
    });
    script.then (500, [&] {
        // The panel is found by name and must count paints. A null result fails the check and is
        // never dereferenced.
        auto* panel = dynamic_cast<PaintCount*> (widgets.enabledHalf.find ("panel"));
        checks.expect (panel != nullptr && panel->paints == 0, "a parent's repaint only blits a panel");
    });

    // The displays, fed as the editor feeds them; unchanged pushes paint nothing.
    for (auto* page : { &curves, &cycles })
    {
        // page is captured by value because the lambdas run in script.run, after this loop and its
        // variable are gone.
        script.then (300, [&show, page] { show (*page); });
        script.then (1000, [&, page] {
            shoot (page == &curves ? "gui-gallery-displays.png" : "gui-gallery-cycles.png");
            for (auto* half : { &page->enabledHalf, &page->disabledHalf })
            {
                // Same order as the widgets page: check first paints, zero the counts, re-push,
                // and read the counts in the next step.
                checks.expect (paintedSinceReset (half->counted()).size() == half->counted().size(), "every display painted once shown");
                resetPaints (half->counted());
                half->pushShownValuesAgain();
            }
        });
        script.then (500, [&, page] {
            for (auto* half : { &page->enabledHalf, &page->disabledHalf })
            {
                const auto painted = paintedSinceReset (half->counted());
                checks.expect (painted.isEmpty(), "unchanged pushes paint no display (" + painted.joinIntoString (", ") + ")");
            }
        });
    }

    script.then (200, [] {});
    // Every step captures locals by reference, so they must all run here, before this function
    // returns.
    script.run();

    window.removeFromDesktop();
    window.removeAllChildren();
    // Detaches the look and feel from the window before the local look-and-feel object is
    // destroyed.
    window.setLookAndFeel (nullptr);

    std::cout << "screenshots in " << outputFolder.getFullPathName() << "\n";
    // The exit code is 1 if any check failed and 0 otherwise, after the screenshot folder has been
    // printed.
    if (! checks.failures.isEmpty())
    {
        std::cout << checks.failures.size() << " check(s) failed\n";
        return 1;
    }
    return 0;
}
} // namespace rsq::gallery
