#pragma once

// Styling marks that travel on components as properties, and the rule that gives every rotary
// control a knob role even when the editor set none.

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gui
{
// The int 0..5 stored under ruvonaKnobRole.
using KnobRole = int;

namespace knobRoles
{
constexpr KnobRole primary = 0;
constexpr KnobRole amount = 1;
constexpr KnobRole standard = 2;
constexpr KnobRole bipolar = 3;
constexpr KnobRole macro = 4;
constexpr KnobRole master = 5;
} // namespace knobRoles

namespace ids
{
extern const juce::Identifier ruvonaKnobRole;
extern const juce::Identifier ruvonaAccentButton;
extern const juce::Identifier ruvonaDangerButton;
} // namespace ids

// The stored role clamped to 0..5; standard when the property is absent.
KnobRole getKnobRole (const juce::Component& component);
// Stored as given: readers clamp.
void setKnobRole (juce::Component& component, int role);

bool isAccentButton (const juce::Component& component);
void setAccentButton (juce::Component& component, bool accent);
bool isDangerButton (const juce::Component& component);
void setDangerButton (juce::Component& component, bool danger);

// The stored role when there is one, otherwise the role that the component id implies.
KnobRole resolveKnobRole (const juce::Component& component);
} // namespace rsq::gui
