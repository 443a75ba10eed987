#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessor;
class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// The MAIN page left alone: status ticks with nothing changed paint nothing, and a new load figure
// repaints its readout.
void addIdleRepaintSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                          RuvonaSovelQelAudioProcessorEditor& editor);
} // namespace rsq::editorgui
