#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessor;
class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// The preset dialogs driven as a user would: fields filled, buttons pressed, keys typed. Each
// collision, refusal and cancel is checked against the user folder, the "Deleted" folder, the
// status line and the sound; the dialogs are kept as screenshots.
void addPresetDialogSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                           RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder);
} // namespace rsq::editorgui
