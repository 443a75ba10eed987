#include "standalone/MainWindow.h"

namespace rsq::standalone
{
namespace
{
// The ids JUCE's own menu gives these items, which its handleMenuResult acts on.
constexpr int audioMidiSettingsId = 1;
constexpr int resetToDefaultStateId = 4;

// JUCE's Options button: the window's one text button with that text.
juce::Component* shellOptionsButton (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "Options")
            return button;
    return nullptr;
}
} // namespace

MainWindow::MainWindow (const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settings)
    : StandaloneFilterWindow (title, backgroundColour, settings, false)
{
    // JUCE's button opens JUCE's menu and cannot be told otherwise: it leaves the window, and this
    // one takes its place, looks and press alike.
    if (auto* shellButton = shellOptionsButton (*this))
        removeChildComponent (shellButton);
    Component::addAndMakeVisible (optionsButton);
    optionsButton.setTriggeredOnMouseDown (true);
    optionsButton.onClick = [this] { showOptionsMenu(); };
    resized();
}

void MainWindow::resized()
{
    StandaloneFilterWindow::resized();
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
}

juce::PopupMenu MainWindow::optionsMenu()
{
    juce::PopupMenu menu;
    menu.addItem (audioMidiSettingsId, "Audio/MIDI Settings...");
    menu.addSeparator();
    menu.addItem (resetToDefaultStateId, "Reset to default state");
    return menu;
}

void MainWindow::showOptionsMenu()
{
    optionsMenu().showMenuAsync (juce::PopupMenu::Options(),
                                 juce::ModalCallbackFunction::forComponent (menuCallback,
                                                                            static_cast<StandaloneFilterWindow*> (this)));
}
} // namespace rsq::standalone
