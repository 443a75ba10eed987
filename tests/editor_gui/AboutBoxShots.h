#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// The About box opened by the header's About button, as a screenshot, then closed with "OK".
void addAboutBoxSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessorEditor& editor,
                       const juce::File& screenshotFolder);
} // namespace rsq::editorgui
