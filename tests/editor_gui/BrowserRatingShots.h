#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// The BROWSER page with rated rows and a loaded preset's overview as a screenshot, and the ratings
// file those ratings were written to.
void addBrowserRatingSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessorEditor& editor,
                      const juce::File& screenshotFolder);
} // namespace rsq::editorgui
