#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace rsq::standalone
{
// JUCE's stand-alone window (device settings, the plug-in holder, the editor inside) with an Options
// menu of its own. JUCE's menu also offers to save and load the processor's state in a file; the
// stand-alone starts from the Init patch and returns to it on every state restore, so loading a
// state would only wipe the sound. Sounds are kept as presets, and the menu offers neither item.
class MainWindow final : public juce::StandaloneFilterWindow
{
public:
    // The settings (which may be null) hold the audio and MIDI devices and the window position; the
    // window does not own them.
    MainWindow (const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settings);

    void resized() override;

    // The Options menu, its ids those of JUCE's menu for the same items.
    static juce::PopupMenu optionsMenu();

private:
    void showOptionsMenu();

    juce::TextButton optionsButton { "Options" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
} // namespace rsq::standalone
