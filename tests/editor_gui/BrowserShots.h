#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessor;
class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// The BROWSER page as screenshots: the factory bank's Lead category sorted by name and by rating,
// an expansion bank's long category scrolled to its end, the header's preset selectors; and an
// idle BROWSER page that repaints nothing.
void addBrowserSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                      RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder);
} // namespace rsq::editorgui
