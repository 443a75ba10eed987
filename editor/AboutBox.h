#pragma once

#include <juce_core/juce_core.h>

namespace rsq::editor
{
// The About box's text for the given user name ("Unknown" when blank). Its framework line names the
// JUCE version this program is built with, as JUCE itself reports it.
juce::String aboutBoxMessage (const juce::String& userName);
} // namespace rsq::editor
