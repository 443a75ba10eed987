#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessor;
class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// The FX rows with a delay, a reverb and an equaliser, then five typed slots scrolled to the end,
// and status ticks on the unchanged rack that paint nothing; the MOD page with one route on and one
// with a source only. All as screenshots.
void addFxRowSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                    RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder);
} // namespace rsq::editorgui
