// The stand-alone window's Options menu on a private X server: what it offers, as the open menu
// shows it, and what its two items do.

#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "standalone/MainWindow.h"
#include "support/MessagePump.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

using namespace std::chrono_literals;

namespace
{
constexpr const char* separator = "----";

// The menu or dialog that is open now, if any.
juce::Component* shownModal() { return juce::Component::getCurrentlyModalComponent(); }

// The open menu's items from top to bottom, as a screen reader reads them; a separator as "----".
juce::StringArray itemsOf (juce::Component& menu)
{
    juce::StringArray items;
    for (auto* item : menu.getChildren())
        if (auto* handler = item->getAccessibilityHandler())
            items.add (handler->getRole() == juce::AccessibilityRole::ignored ? juce::String (separator) : handler->getTitle());
    return items;
}

struct OptionsMenu : ::testing::Test
{
    OptionsMenu()
    {
        window->setVisible (true);
        rsq::test::pumpMessagesUntil ([this] { return window->isShowing(); }, 10s);
    }
    ~OptionsMenu() override
    {
        while (auto* modal = shownModal())
            modal->exitModalState (0);
        rsq::test::pumpMessages (50ms);
    }

    // The button the user presses: whatever takes a click at the left of the title bar.
    juce::Button* buttonUnderTheOptionsSpot() const
    {
        return dynamic_cast<juce::Button*> (window->getComponentAt (juce::Point<int> (30, window->getTitleBarHeight() / 2)));
    }

    // Presses it, with the pointer on it (the menu opens where the pointer is), and waits for the menu.
    juce::Component* openMenu()
    {
        auto* button = buttonUnderTheOptionsSpot();
        if (button == nullptr)
            return nullptr;
        juce::Desktop::setMousePosition (button->getScreenBounds().getCentre());
        button->triggerClick();
        rsq::test::pumpMessagesUntil ([] { return shownModal() != nullptr; }, 10s);
        return shownModal();
    }

    // Chooses the item with the text as a screen reader's press would: keys would depend on which
    // item the pointer, left where the menu opened, has lit.
    static bool choose (juce::Component& menu, const juce::String& text)
    {
        for (auto* item : menu.getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return handler->getActions().invoke (juce::AccessibilityActionType::press);
        return false;
    }

    RuvonaSovelQelAudioProcessor* processor() const
    {
        return dynamic_cast<RuvonaSovelQelAudioProcessor*> (window->getAudioProcessor());
    }

    std::unique_ptr<rsq::standalone::MainWindow> window = std::make_unique<rsq::standalone::MainWindow> (
        "Ruvona Sovel Qel Pelto", juce::Colours::darkgrey, nullptr);
};
} // namespace

// No "Save current state..." or "Load a saved state...": sounds are kept as presets, and a state
// loaded into the stand-alone would only bring back the Init patch.
TEST_F (OptionsMenu, OffersTheDeviceSettingsAndAResetOnly)
{
    auto* button = buttonUnderTheOptionsSpot();
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getButtonText(), "Options");
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    rsq::test::pumpMessages (300ms); // painted, for the screenshot

    EXPECT_EQ (itemsOf (*menu).joinIntoString (" | "), "Audio/MIDI Settings... | ---- | Reset to default state");

    if (const char* folder = std::getenv ("RSQ_SCREENSHOTS"))
    {
        const juce::File shots (folder);
        shots.createDirectory();
        const auto area = window->getScreenBounds().getUnion (menu->getScreenBounds()).withSize (480, 120);
        const auto shot = rsq::test::takeScreenshot (shots.getChildFile ("standalone-options-menu.png"), area);
        EXPECT_TRUE (shot.isValid());
    }
}

TEST_F (OptionsMenu, TheFirstItemOpensTheDeviceSettings)
{
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    ASSERT_TRUE (choose (*menu, "Audio/MIDI Settings..."));
    rsq::test::pumpMessagesUntil ([] { return dynamic_cast<juce::DialogWindow*> (shownModal()) != nullptr; }, 10s);
    auto* dialog = dynamic_cast<juce::DialogWindow*> (shownModal());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Audio/MIDI Settings");
}

TEST_F (OptionsMenu, TheLastItemStartsAFreshProcessor)
{
    ASSERT_NE (processor(), nullptr);
    auto* cutoff = processor()->parameters.getParameter ("filter_cutoff");
    ASSERT_NE (cutoff, nullptr);
    const float fresh = cutoff->getValue();
    cutoff->setValueNotifyingHost (cutoff->convertTo0to1 (321.0f));
    ASSERT_NE (cutoff->getValue(), fresh);

    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    ASSERT_TRUE (choose (*menu, "Reset to default state"));
    rsq::test::pumpMessagesUntil ([] { return shownModal() == nullptr; }, 10s);
    rsq::test::pumpMessages (100ms);
    ASSERT_NE (processor(), nullptr);
    EXPECT_EQ (processor()->parameters.getParameter ("filter_cutoff")->getValue(), fresh);
    // The new editor is in the window and the Options button still takes the click.
    EXPECT_NE (processor()->getActiveEditor(), nullptr);
    ASSERT_NE (buttonUnderTheOptionsSpot(), nullptr);
    EXPECT_EQ (buttonUnderTheOptionsSpot()->getButtonText(), "Options");
}
