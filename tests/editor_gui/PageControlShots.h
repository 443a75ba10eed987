#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessor;
class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// Controls clicked as a user would, with screenshots: the FX page's ALL KILL switch on and off, an
// effect preset on the first slot with its status line, the MAIN page's Filter 2 tab and the lowest
// key of the on-screen keyboard.
void addPageControlSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                          RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder);
} // namespace rsq::editorgui
