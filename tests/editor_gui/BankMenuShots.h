#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessor;
class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// The Bank menu opened from its button and driven with the keyboard: renaming a bank through its
// dialog (Escape first, then Rename) and deleting one after its confirmation, checked against the
// bank folders, the selectors and the status line; the menu and both dialogs kept as screenshots.
void addBankMenuSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                       RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder);

// An expansion bank file of one "Lead" preset, named after the bank, with the file's name as its id.
void writeBank (const juce::File& file, const juce::String& name);
} // namespace rsq::editorgui
