#pragma once

#include "GuiScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RuvonaSovelQelAudioProcessor;
class RuvonaSovelQelAudioProcessorEditor;

namespace rsq::editorgui
{
// Renames through the dialog that turn on letter case and on names two presets share: factory names
// are told apart case-sensitively, expansion names ignoring case, and a user name held by two files
// selects and loads the first of them. Runs after the preset action checks and uses the expansion
// bank they left ("strings.qel" with "Violin" and "Viola").
void addPresetRenameRuleSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                               RuvonaSovelQelAudioProcessorEditor& editor);
} // namespace rsq::editorgui
