#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessor;
class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// The window checks in groups, each with roughly the same share of the screenshots and the waits.
// Each group runs on a processor, an editor, an X server and a home folder of its own, so a group
// starts from a fresh program and must not lean on what another group leaves behind.
const juce::StringArray& checkGroupNames();

// Queues the steps of the named group; false for a name that is none of checkGroupNames().
bool addCheckGroupSteps (const juce::String& group, rsq::test::Script& script, rsq::test::Checks& checks,
                         RuvonaSovelQelAudioProcessor& processor, RuvonaSovelQelAudioProcessorEditor& editor,
                         const juce::File& screenshotFolder);
} // namespace rsq::editorgui
