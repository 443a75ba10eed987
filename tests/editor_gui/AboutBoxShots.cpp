/*
 * Adds script steps that open the About box from the editor's header, check its icon, button and
 * text, keep it as a screenshot and close it with "OK". Each step waits on the dialog state the
 * step before it leaves. The title is copied into the later steps, while the checks and the editor
 * are held by reference, so both must outlive the script's run.
 */
#include "AboutBoxShots.h"

#include "DialogDriving.h"
#include "Screenshot.h"

#include "editor/AboutBox.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "platform/UserName.h"

namespace rsq::editorgui
{
void addAboutBoxSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessorEditor& editor,
                       const juce::File& folder)
{
    const juce::String title ("About Ruvona Sovel Qel");
    script.then (100, [&] {
        editor.setSize (1440, 768);
        auto* about = buttonIn (editor, "About");
        checks.expect (about != nullptr && about->isShowing(), "the header shows About");
        if (about != nullptr)
            about->triggerClick();
    });
    // The title is captured by copy because this step runs after the function has returned.
    script.thenOnce ([title] { return dialogTitled (title); }, 5000, [&checks, title] {
        auto* box = shownDialog();
        checks.expect (dialogTitled (title), "About opens \"" + title + "\"");
        if (box == nullptr)
            return;
        checks.expect (box->getAlertType() == juce::MessageBoxIconType::NoIcon && box->getNumButtons() == 1
                           && buttonIn (*box, "OK") != nullptr,
                       "the About box has no icon and one button, \"OK\"");
        const auto expected = rsq::editor::aboutBoxMessage (rsq::platform::userName());
        // The message is trimmed at its end before the search, so trailing whitespace in it does
        // not decide the match against the dialog's text.
        checks.expect (dialogText().contains (expected.trimEnd()) && expected.contains (juce::SystemStats::getJUCEVersion()),
                       "it shows the user and the JUCE version built with: " + dialogText().quoted());
    });
    // The screenshot needs a dialog that is still shown, but "OK" is pressed either way, so the
    // next step can report that the box stayed open.
    script.then (600, [&checks, folder] {
        if (auto* box = shownDialog())
            checks.expect (rsq::test::takeScreenshot (folder.getChildFile ("dialog-about.png"), box->getScreenBounds()).isValid(),
                           "dialog-about.png written");
        press ("OK");
    });
    script.thenOnce ([] { return shownDialog() == nullptr; }, 5000,
                     [&checks] { checks.expect (shownDialog() == nullptr, "\"OK\" closes the About box"); });
}
} // namespace rsq::editorgui
