// The About box: a plain message box with one button, not held by the editor and changing nothing.

#include "editor/AboutBox.h"

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "platform/UserName.h"

namespace rsq::editor
{
juce::String aboutBoxMessage (const juce::String& userName)
{
    const auto user = userName.trim().isNotEmpty() ? userName.trim() : juce::String ("Unknown");
    return juce::String ("Ruvona Sovel Qel\n") + "Version " + "1.3.3" + "\n" + "System user: " + user + "\n"
           + "\nExpansion format: .qel" + "\n\nThis product was developed using " + juce::SystemStats::getJUCEVersion()
           + ".\n";
}
} // namespace rsq::editor

void RuvonaSovelQelAudioProcessorEditor::showAboutBox()
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, "About Ruvona Sovel Qel",
                                            rsq::editor::aboutBoxMessage (rsq::platform::userName()), "OK", this);
}
