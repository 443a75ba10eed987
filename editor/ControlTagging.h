#pragma once

// How a control is tied to its parameter: by the parameterID property alone, which the binder reads
// at the next attachment rebuild, and the knob role that the id implies.

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::editor
{
void tagControlWithParameter (juce::Component& control, const juce::String& parameterId);
// Tags the control, or with an empty id leaves it display-only: the binder then attaches nothing.
void setMotionToggleParameter (juce::Component* control, const juce::String& parameterId);

// The knob's drawing role (0..5, rsq::gui::knobRoles) for a parameter id; standard for any other id.
int knobRoleForParameter (const juce::String& parameterId);
} // namespace rsq::editor
