#pragma once

#include <juce_core/juce_core.h>

namespace rsq::editorgui
{
// Runs every check on the real processor and editor; 0 when all pass.
int runEditorChecks (const juce::File& screenshotFolder);
} // namespace rsq::editorgui
