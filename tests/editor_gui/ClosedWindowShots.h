#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessor;
class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// Dialogs and popup menus closed with a real mouse click on this screen with no window manager: the
// editor where the window was must look as it did before the window opened. The windows are named
// by their screenshots' names (closed-<window>-before|open|after.png): "about", "save",
// "confirm-save", "rename", "initialize", "delete", "bank-menu" and "bank-selector-menu". Each one
// starts from the editor as the first step leaves it, so any of them can run without the others.
void addClosedWindowSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                           RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder,
                           const juce::StringArray& windows);
} // namespace rsq::editorgui
