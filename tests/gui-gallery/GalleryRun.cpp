#include "GalleryRun.h"

#include "Screenshot.h"
#include "ToolkitPage.h"

#include "gui/Palette.h"
#include "gui/RuvonaQelLookAndFeel.h"

#include <functional>
#include <iostream>

namespace rsq::gallery
{
namespace
{
constexpr int windowWidth = 1440;
constexpr int windowHeight = 768;

// A list of steps run one after another on the message thread, each after its own pause.
class Script
{
public:
    void then (int pauseMs, std::function<void()> step) { steps.push_back ({ pauseMs, std::move (step) }); }

    void run()
    {
        next (0);
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

private:
    void next (size_t index)
    {
        if (index >= steps.size())
        {
            juce::MessageManager::getInstance()->stopDispatchLoop();
            return;
        }
        juce::Timer::callAfterDelay (steps[index].first, [this, index] {
            steps[index].second();
            next (index + 1);
        });
    }

    std::vector<std::pair<int, std::function<void()>>> steps;
};

struct Checks
{
    juce::StringArray failures;

    void expect (bool condition, const juce::String& what)
    {
        std::cout << (condition ? "ok     " : "FAILED ") << what << "\n";
        if (! condition)
            failures.add (what);
    }
};

juce::PopupMenu makeSampleMenu (juce::LookAndFeel& lookAndFeel)
{
    juce::PopupMenu submenu;
    submenu.addItem (20, "Inside the submenu");
    submenu.addItem (21, "Another one");

    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (1, "Highlighted item");
    menu.addItem (2, "Plain item");
    menu.addItem (3, "Ticked item", true, true);
    menu.addItem (4, "Disabled item", false);
    menu.addSeparator();
    menu.addSectionHeader ("Section header");
    menu.addItem (5, "After the header");
    menu.addSubMenu ("Submenu", submenu);
    return menu;
}

// The desktop window of an open popup menu: any visible desktop component but the gallery.
juce::Rectangle<int> findMenuWindow (const juce::Component& gallery)
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* c = &juce::ComponentPeer::getPeer (i)->getComponent(); c != &gallery && c->isShowing())
            return c->getScreenBounds();
    return {};
}

// The colour of the menu background gradient at a point of a menu of the given size.
juce::Colour menuGradientAt (juce::Point<int> p, int width, int height)
{
    const double t = (p.x * (double) width + p.y * (double) height) / ((double) width * width + (double) height * height);
    return juce::Colour (0xff0c182au).interpolatedWith (rsq::gui::palette.shadow, (float) t);
}

bool closeColours (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

int runGallery (const juce::File& outputFolder)
{
    outputFolder.createDirectory();
    rsq::gui::RuvonaQelLookAndFeel lookAndFeel;
    Checks checks;

    juce::Component window;
    window.setLookAndFeel (&lookAndFeel);
    window.setOpaque (true);
    window.setSize (windowWidth, windowHeight);
    ToolkitPage toolkit;
    toolkit.setBounds (window.getLocalBounds());
    window.addAndMakeVisible (toolkit);
    window.addToDesktop (0);
    window.setTopLeftPosition (0, 0);
    window.setVisible (true);
    // Without a window manager nothing has focus, and an open menu closes itself when no window of
    // the program has it.
    window.setWantsKeyboardFocus (true);
    window.toFront (true);
    window.grabKeyboardFocus();

    juce::Rectangle<int> menuBounds;
    Script script;

    script.then (1200, [&] {
        const auto shot = takeScreenshot (outputFolder.getChildFile ("gui-gallery.png"), window.getScreenBounds());
        checks.expect (shot.isValid(), "gui-gallery.png written");
        if (! shot.isValid())
            return;
        const auto colours = countDistinctColours (shot);
        checks.expect (colours > 500, "gallery shot is not blank (" + juce::String (colours) + " colours)");

        for (auto* name : { "knob80 0", "knob80 2", "knob48 1", "plain on", "pill on", "pill off", "toggle pill", "combo",
                            "mod assigned", "tabs", "hslider", "panel short", "panel long" })
        {
            auto* enabled = toolkit.enabledHalf.find (name);
            auto* disabled = toolkit.disabledHalf.find (name);
            if (enabled == nullptr || disabled == nullptr)
            {
                checks.expect (false, juce::String ("widget ") + name + " exists");
                continue;
            }
            const double lit = meanBrightness (shot, enabled->getScreenBounds());
            const double dim = meanBrightness (shot, disabled->getScreenBounds());
            checks.expect (dim < lit, juce::String ("disabled ") + name + " darker (" + juce::String (dim, 1) + " < "
                                          + juce::String (lit, 1) + ")");
        }
    });

    script.then (100, [&] {
        makeSampleMenu (lookAndFeel)
            .showMenuAsync (juce::PopupMenu::Options()
                                .withTargetComponent (&toolkit.enabledHalf.popupAnchor())
                                .withStandardItemHeight (22));
    });

    script.then (1500, [&] {
        menuBounds = findMenuWindow (window);
        checks.expect (! menuBounds.isEmpty(), "popup menu window found");
        // Hover the first item so that it is drawn highlighted.
        juce::Desktop::setMousePosition (menuBounds.getPosition() + juce::Point<int> (40, 2 + 11));
    });

    script.then (700, [&] {
        const auto shot = takeScreenshot (outputFolder.getChildFile ("gui-gallery-popup.png"), window.getScreenBounds());
        checks.expect (shot.isValid(), "gui-gallery-popup.png written");
        if (! shot.isValid() || menuBounds.isEmpty())
            return;
        const auto menuShot = shot.getClippedImage (menuBounds);
        checks.expect (countDistinctColours (menuShot) > 40, "popup shot is not blank");

        // Right of the "Plain item" text: only the menu background is drawn there.
        const juce::Point<int> local (menuBounds.getWidth() - 6, 2 + 22 + 11);
        const auto seen = shot.getPixelAt (menuBounds.getX() + local.x, menuBounds.getY() + local.y);
        const auto expected = menuGradientAt (local, menuBounds.getWidth(), menuBounds.getHeight());
        checks.expect (closeColours (seen, expected, 10),
                       "popup body has this look's gradient (seen " + seen.toDisplayString (false) + ", expected "
                           + expected.toDisplayString (false) + ")");
        juce::PopupMenu::dismissAllActiveMenus();
    });

    script.then (300, [] {});
    script.run();

    window.removeFromDesktop();
    window.setLookAndFeel (nullptr);

    std::cout << "screenshots in " << outputFolder.getFullPathName() << "\n";
    if (! checks.failures.isEmpty())
    {
        std::cout << checks.failures.size() << " check(s) failed\n";
        return 1;
    }
    return 0;
}
} // namespace rsq::gallery
