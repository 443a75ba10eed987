/*
 * Stores styling marks on components as named properties and gives every rotary control a knob
 * role. A role set through setKnobRole wins; otherwise resolveKnobRole reads the component id
 * against fixed name rules, and the first rule that matches decides. The accent and danger flags
 * are plain booleans that read as false when they were never set.
 */
#include "gui/ControlRoles.h"

namespace rsq::gui
{
namespace ids
{
const juce::Identifier ruvonaKnobRole ("ruvonaKnobRole");
const juce::Identifier ruvonaAccentButton ("ruvonaAccentButton");
const juce::Identifier ruvonaDangerButton ("ruvonaDangerButton");
} // namespace ids

namespace
{
bool equalsAny (const juce::String& id, std::initializer_list<const char*> texts)
{
    // Comparison is exact and case-sensitive.
    for (auto* text : texts)
        if (id == text)
            return true;
    return false;
}

bool endsWithAny (const juce::String& id, std::initializer_list<const char*> endings)
{
    for (auto* ending : endings)
        if (id.endsWith (ending))
            return true;
    return false;
}

bool startsWithAny (const juce::String& id, std::initializer_list<const char*> beginnings)
{
    for (auto* beginning : beginnings)
        if (id.startsWith (beginning))
            return true;
    return false;
}

// The rules run in a fixed order and the first hit returns, so an id that fits several rules gets
// the earliest one. For example, "key_level" ends with "_level" and becomes amount before the
// bipolar prefix "key_" is tried. An id that matches nothing, such as "osc_pan" (only exactly
// "pan" counts), gets standard.
KnobRole roleFromId (const juce::String& id)
{
    if (id == "global_master_gain")
        return knobRoles::master;
    if (id.startsWith ("global_macro_"))
        return knobRoles::macro;
    if (equalsAny (id, { "filter_cutoff", "global_threshold" }))
        return knobRoles::primary;
    if (equalsAny (id, { "filter_resonance", "filter_drive", "filter_env_amount", "envA_sustain", "envA_level" })
        || endsWithAny (id, { "_morph", "_unison_detune", "_stereo_spread", "_level", "_mix" })
        || id.contains ("reverb_mix") || id.contains ("delay_feedback"))
        return knobRoles::amount;
    if (endsWithAny (id, { "_semi", "_cent" }) || equalsAny (id, { "pan", "filter_keyfollow" })
        || startsWithAny (id, { "key_", "pitchbend_", "mixmod_", "volmod_", "filtermod_" }))
        return knobRoles::bipolar;
    return knobRoles::standard;
}
} // namespace

KnobRole getKnobRole (const juce::Component& component)
{
    const auto* value = component.getProperties().getVarPointer (ids::ruvonaKnobRole);
    if (value == nullptr)
        return knobRoles::standard;
    // A stored value outside 0..5 is pinned to the nearer end, so setKnobRole (c, 9) reads back as
    // master.
    return juce::jlimit (knobRoles::primary, knobRoles::master, static_cast<int> (*value));
}

void setKnobRole (juce::Component& component, int role)
{
    component.getProperties().set (ids::ruvonaKnobRole, role);
}

bool isAccentButton (const juce::Component& component)
{
    // An absent property yields a void var, which converts to false.
    return static_cast<bool> (component.getProperties()[ids::ruvonaAccentButton]);
}

void setAccentButton (juce::Component& component, bool accent)
{
    component.getProperties().set (ids::ruvonaAccentButton, accent);
}

bool isDangerButton (const juce::Component& component)
{
    return static_cast<bool> (component.getProperties()[ids::ruvonaDangerButton]);
}

void setDangerButton (juce::Component& component, bool danger)
{
    component.getProperties().set (ids::ruvonaDangerButton, danger);
}

KnobRole resolveKnobRole (const juce::Component& component)
{
    // The property's presence decides, not its value, so a stored role is used even when it is
    // standard.
    if (component.getProperties().contains (ids::ruvonaKnobRole))
        return getKnobRole (component);
    return roleFromId (component.getComponentID());
}
} // namespace rsq::gui
