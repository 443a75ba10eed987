/*
 * Builds a real processor and editor and checks that a UI parameter write made right after the
 * editor is created is dropped, while a later one goes through. It then puts the editor on the
 * desktop and hands a Script to the named check group. The script runs all its steps in order.
 * Once it returns, the editor is destroyed and the processor must report it closed. The exit code
 * is 0 only when no check recorded a failure.
 */
#include "EditorGuiRun.h"

#include "CheckGroups.h"
#include "GuiScript.h"

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <iostream>
#include <memory>

namespace rsq::editorgui
{
using rsq::test::Checks;
using rsq::test::Script;

int runEditorChecks (const juce::File& screenshotFolder, const juce::String& group)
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
    // The 0.3 just written falls inside the start-up window, so the gain must still read 0.8.
    checks.expect (juce::approximatelyEqual (masterGain(), 0.8f), "a write during the start-up window is dropped");
    RuvonaSovelQelAudioProcessor shortLived;
    // This second editor is created and deleted at once, inside its start-up window, to show that
    // deletion alone clears editorOpen.
    delete shortLived.createEditor();
    checks.expect (! shortLived.editorOpen.load(), "a closed editor marks itself closed");

    editor->addToDesktop (0);
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);
    editor->toFront (true);

    Script script;

    // Polled until the write sticks or 5000 ms pass, since the end of the window is timed rather
    // than signalled; the step afterwards writes 0.8 back for the checks that follow.
    const auto writeGoesThrough = [&] {
        editor->setParameterFromUi ("global_master_gain", 0.3f);
        return juce::approximatelyEqual (masterGain(), 0.3f);
    };
    script.thenOnce (writeGoesThrough, 5000, [&] {
        checks.expect (juce::approximatelyEqual (masterGain(), 0.3f), "a write after the start-up window goes through");
        editor->setParameterFromUi ("global_master_gain", 0.8f);
    });

    // An unknown group name adds no steps and records a failure, so the run returns 1.
    if (! addCheckGroupSteps (group, script, checks, processor, *editor, screenshotFolder))
        checks.expect (false, "\"" + group + "\" is a group of editor window checks");

    script.run();
    // Deleting the editor before the last check is what should clear editorOpen.
    editor.reset();
    checks.expect (! processor.editorOpen.load(), "closing the editor marks it closed");

    std::cout << (checks.failures.isEmpty() ? "all editor window checks passed\n" : "editor window checks failed\n");
    return checks.failures.isEmpty() ? 0 : 1;
}
} // namespace rsq::editorgui
