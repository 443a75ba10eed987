#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessor;
class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// The MAIN page with each envelope tab and each LFO tab as screenshots, the panels' readouts, and
// the status timer's pause while the editor's window is in the background.
void addModulatorPanelSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                             RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder);
} // namespace rsq::editorgui
