#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
struct EditorSize
{
    int width, height;
};

// Every page at each of the sizes as a screenshot, editor-<page>-<width>x<height>.png, each checked
// for the painted frame meeting the widgets.
void addPageSizeSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessorEditor& editor,
                       const juce::File& screenshotFolder, const std::vector<EditorSize>& sizes);
} // namespace rsq::editorgui
