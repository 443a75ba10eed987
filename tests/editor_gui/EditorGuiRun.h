#pragma once

#include <juce_core/juce_core.h>

namespace rsq::editorgui
{
// Runs one group of checks (see CheckGroups.h) on a new real processor and editor, with the
// start-up window checked first and the closed editor last; 0 when all pass.
int runEditorChecks (const juce::File& screenshotFolder, const juce::String& group);
} // namespace rsq::editorgui
