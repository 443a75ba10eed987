#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessor;
class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// Rename, Init and Delete driven through their dialogs: which preset ends up selected and sounding,
// what the folders and bank files hold, and the status line. Runs after the save checks and uses
// the user presets they left ("Bass A", "Lead?"); the dialogs are kept as screenshots.
void addPresetActionSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                           RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder);
} // namespace rsq::editorgui
