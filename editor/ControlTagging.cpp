/*
 * Links controls to parameters by writing component properties, and chooses each knob's drawing
 * role from the parameter id. tagControlWithParameter stores the id as the parameterID property
 * and as the component ID, and clears any display-only mark. setMotionToggleParameter either tags
 * the control the same way or, for an empty id, removes the link and marks the control
 * display-only. knobRoleForParameter sorts ids through an ordered chain of exact, prefix, suffix
 * and substring tests, and the first test that matches decides the role.
 */
#include "editor/ControlTagging.h"

#include "gui/ControlRoles.h"

namespace rsq::editor
{
void tagControlWithParameter (juce::Component& control, const juce::String& parameterId)
{
    auto& properties = control.getProperties();
    properties.set ("parameterID", parameterId);
    // Removing displayOnly lets a control that was display-only become bindable again.
    properties.remove ("displayOnly");
    control.setComponentID (parameterId);
    rsq::gui::setKnobRole (control, knobRoleForParameter (parameterId));
}

void setMotionToggleParameter (juce::Component* control, const juce::String& parameterId)
{
    if (control == nullptr)
        return;
    // Returns the void result of the tagging call, so nothing below runs for a non-empty id.
    if (parameterId.isNotEmpty())
        return tagControlWithParameter (*control, parameterId);
    auto& properties = control->getProperties();
    properties.remove ("parameterID");
    properties.set ("displayOnly", true);
    // Clears the component ID along with the parameterID property, so no stale id remains on the
    // control.
    control->setComponentID ({});
}

int knobRoleForParameter (const juce::String& id)
{
    using namespace rsq::gui::knobRoles;
    const auto isAnyOf = [&id] (std::initializer_list<const char*> names)
    {
        for (auto* name : names)
            if (id == name)
                return true;
        return false;
    };
    const auto endsWithAny = [&id] (std::initializer_list<const char*> suffixes)
    {
        for (auto* suffix : suffixes)
            if (id.endsWith (suffix))
                return true;
        return false;
    };
    const auto startsWithAny = [&id] (std::initializer_list<const char*> prefixes)
    {
        for (auto* prefix : prefixes)
            if (id.startsWith (prefix))
                return true;
        return false;
    };
    const auto containsAny = [&id] (std::initializer_list<const char*> parts)
    {
        for (auto* part : parts)
            if (id.contains (part))
                return true;
        return false;
    };

    // The tests run in order and the first match wins. For example, "global_macro_1_level" becomes
    // macro here, even though it also ends in "_level".
    if (id == "global_master_gain")
        return master;
    if (id.startsWith ("global_macro_"))
        return macro;
    if (isAnyOf ({ "filter_cutoff", "global_threshold" }))
        return primary;
    // For example, "oscA_level" matches the "_level" suffix and becomes amount.
    // "filter2_resonance" matches no entry here or below, so it falls through to standard.
    if (isAnyOf ({ "filter_resonance", "filter_drive", "filter_env_amount", "envA_sustain", "envA_level" })
        || endsWithAny ({ "_morph", "_unison_detune", "_stereo_spread", "_level", "_mix" })
        || containsAny ({ "reverb_mix", "reverb_feedback", "delay_feedback" }))
        return amount;
    // For example, "oscB_semi" and "key_track" are bipolar.
    if (endsWithAny ({ "_semi", "_cent" }) || isAnyOf ({ "pan", "filter_keyfollow" })
        || startsWithAny ({ "key_", "pitchbend_", "mixmod_", "volmod_", "filtermod_" }))
        return bipolar;
    return standard;
}
} // namespace rsq::editor
