/*
 * Checks how a component's knob role is stored, read and resolved, and the accent and danger
 * button marks, all through properties on plain juce::Component objects. resolveKnobRole is
 * expected to prefer a role stored with setKnobRole, clamped into 0 to 5, and only otherwise to
 * derive one from the component ID, while getKnobRole reads the stored value clamped.
 */
#include "gui/ControlRoles.h"

#include <gtest/gtest.h>

using namespace rsq::gui;

namespace
{
// One row of the role table: the component ID, whether setKnobRole is called, the value it gets
// and the role resolveKnobRole must return. The rows show that a stored role beats the ID
// (filter_cutoff alone gives 0, stored 4 gives 4), that stored values outside the range clamp (−3
// to 0, 9 to 5), that an empty ID gives 2, and that ID matching is case-sensitive, since
// Filter_Cutoff gives 2.
struct RoleCase
{
    const char* id;
    bool hasStoredRole;
    int storedRole;
    int expected;
};

// clang-format off
const RoleCase roleCases[] = {
    { "",                          false, 0,  2 },
    { "filter_cutoff",             true,  -3, 0 },
    { "filter_cutoff",             true,  9,  5 },
    { "filter_cutoff",             true,  4,  4 },
    { "global_master_gain",        false, 0,  5 },
    { "global_macro_2",            false, 0,  4 },
    { "global_macro_1_level",      false, 0,  4 },
    { "filter_cutoff",             false, 0,  0 },
    { "global_threshold",          false, 0,  0 },
    { "filter_resonance",          false, 0,  1 },
    { "envA_sustain",              false, 0,  1 },
    { "oscB_morph",                false, 0,  1 },
    { "oscA_unison_detune",        false, 0,  1 },
    { "fx3_mix",                   false, 0,  1 },
    { "key_range_level",           false, 0,  1 },
    { "reverb_feedback",           false, 0,  2 },
    { "fx_reverb_mix_amount",      false, 0,  1 },
    { "delay_feedback_r",          false, 0,  1 },
    { "oscA_semi",                 false, 0,  3 },
    { "oscC_cent",                 false, 0,  3 },
    { "pan",                       false, 0,  3 },
    { "osc_pan",                   false, 0,  2 },
    { "filter_keyfollow",          false, 0,  3 },
    { "key_offset",                false, 0,  3 },
    { "pitchbend_up",              false, 0,  3 },
    { "mixmod_voice",              false, 0,  3 },
    { "volmod_attack",             false, 0,  3 },
    { "filtermod_cutoff",          false, 0,  3 },
    { "Filter_Cutoff",             false, 0,  2 },
    { "envB_attack",               false, 0,  2 },
};
// clang-format on
} // namespace

TEST (ControlRoles, RoleRuleTakesTheStoredRoleThenTheIdInOrder)
{
    for (const auto& c : roleCases)
    {
        // A fresh component for each row, so a role stored by an earlier row cannot leak into the
        // next.
        juce::Component component;
        component.setComponentID (c.id);
        if (c.hasStoredRole)
            setKnobRole (component, c.storedRole);
        EXPECT_EQ (resolveKnobRole (component), c.expected) << c.id << " stored " << c.storedRole;
    }
}

TEST (ControlRoles, StoredRoleIsKeptUnclampedAndReadClamped)
{
    juce::Component component;
    // An unset role reads as 2, the same value an empty ID resolves to.
    EXPECT_EQ (getKnobRole (component), 2);
    setKnobRole (component, 9);
    EXPECT_EQ ((int) component.getProperties()["ruvonaKnobRole"], 9);
    EXPECT_EQ (getKnobRole (component), 5);
    // A property that is not a number reads as role 0.
    component.getProperties().set ("ruvonaKnobRole", "abc");
    EXPECT_EQ (getKnobRole (component), 0);
}

TEST (ControlRoles, AccentAndDangerMarksDefaultToFalse)
{
    juce::Component component;
    EXPECT_FALSE (isAccentButton (component));
    EXPECT_FALSE (isDangerButton (component));
    setAccentButton (component, true);
    setDangerButton (component, true);
    EXPECT_TRUE (isAccentButton (component));
    EXPECT_TRUE (isDangerButton (component));
    EXPECT_TRUE (ids::ruvonaKnobRole == juce::Identifier ("ruvonaKnobRole"));
}
