#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessor;
class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// The FX page's three pictures in their rows: screenshots with values away from the defaults, a
// drag on each with the X server's own pointer, and no repaint while nothing changes.
void addFxPictureSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessorEditor& editor,
                        RuvonaSovelQelAudioProcessor& processor, const juce::File& screenshotFolder);
} // namespace rsq::editorgui
