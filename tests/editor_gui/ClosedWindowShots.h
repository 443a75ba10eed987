#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessor;
class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// Every dialog and a popup menu closed with a real mouse click on this screen with no window
// manager: the editor where the window was must look as it did before the window opened.
void addClosedWindowSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                           RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder);
} // namespace rsq::editorgui
