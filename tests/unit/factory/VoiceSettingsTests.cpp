/*
 * Checks the step that fills a preset's voice settings and description from its category, family
 * and index. It covers the joined description text and its four parts, the voice mode and effect
 * sends for each sound class, and the window each class holds master gain to. Every case builds
 * its record through the helper below, so the expectations hold for the recipe defaults plus
 * whatever the voice step changes.
 */
#include "FactoryTestSupport.h"

#include "presets/factory/FamilyRecipes.h"
#include "presets/factory/VoiceSettingsAndDescription.h"

#include <gtest/gtest.h>

using namespace rsq::presets;
using namespace rsq::presets::testing;

namespace
{
// Builds the family's base preset and sets master gain before the voice step runs, so the gain
// windows see a chosen input. The default of 0.8 lies above the top of every window tested below.
PresetRecord voiced (const char* category, int family, int index, float masterGain = 0.8f)
{
    auto record = buildBasePreset (recipeOf (family, 0, true, category), 1);
    record.setParameter ("global_master_gain", masterGain);
    applyVoiceSettingsAndDescription (record, category, family, index);
    return record;
}
} // namespace

TEST (VoiceSettings, DescriptionsJoinUseRangeTempoAndReason)
{
    // The description joins four labelled parts in a fixed order, Use, Range, BPM and Why, each
    // ending in a full stop and separated by one space.
    EXPECT_EQ (voiced ("Lead", 6, 0).description,
               "Use: wide melodic lead and trance hook. Range: C4-C6. BPM: 118-128. Why: Saw stacks are widened with "
               "controlled detune so the lead stays big and centred.");
    EXPECT_EQ (voiced ("Arp / Sequence", 10, 4).description,
               "Use: tempo-locked rhythmic sequence. Range: C3-C5. BPM: 120-128. Why: Tempo-synced delay and LFO motion "
               "keep the phrase moving over a one-bar loop.");

    EXPECT_EQ (keyRangeText ("808 Bass", 3), "C0-C2");
    EXPECT_EQ (keyRangeText ("Sub Bass", 4), "C1-C3");
    // A category with no listed range, here User with index 42, still gets C2-C5.
    EXPECT_EQ (keyRangeText ("User", 42), "C2-C5");
    EXPECT_EQ (useText (0), "clean starting point");
    EXPECT_EQ (bpmRangeText ("Pad", 9), "120-128");
    // The why sentence depends on family and index as well as category, as the Keys, User and Bass
    // cases show.
    EXPECT_EQ (whySentence ("Keys / Chords", 11, 7), "Dotted or offset delay gives the loop motion while master gain leaves mix headroom.");
    EXPECT_EQ (whySentence ("User", 0, 2), "Balanced OSC, filter, and FX values keep the patch editable and mix-ready.");
    EXPECT_EQ (whySentence ("Bass", 7, 1), "Low stereo width and modest saturation keep the bass mix-ready without masking the kick.");
}

TEST (VoiceSettings, VoiceModeAndSendsByClass)
{
    // Reese Bass stays out of mono mode with one voice, a 0.035 legato time and small chorus,
    // reverb and delay sends. Plain Bass below goes mono, zeroes both sends and switches off both
    // FX slots.
    expectValues (voiced ("Reese Bass", 2, 0), { { "voice_mono", 0 }, { "voice_polyphony", 1 }, { "voice_legato_time", 0.035f },
                                                 { "oscA_balance", -0.22f }, { "oscA_stereo_spread", 0.52f },
                                                 { "chorus_mix", 0.3f }, { "reverb_mix", 0.025f }, { "delay_mix_l", 0.02f },
                                                 { "reverb_low_cut", 260 } });
    expectValues (voiced ("Bass", 1, 0), { { "voice_mono", 1 }, { "voice_polyphony", 1 }, { "reverb_mix", 0 },
                                           { "delay_mix_l", 0 }, { "fx1_enabled", 0 }, { "fx2_enabled", 0 },
                                           { "oscA_stereo_spread", 0.03f } });
    expectValues (voiced ("808 Bass", 3, 0), { { "voice_mono", 1 }, { "voice_legato_time", 0.08f } });
    expectValues (voiced ("Pad", 7, 0), { { "voice_mono", 0 }, { "voice_polyphony", 12 }, { "voice_legato_time", 0.06f } });
    // Lead gets eight voices and a 5400 Hz cutoff from the voice step.
    expectValues (voiced ("Lead", 6, 0), { { "voice_polyphony", 8 }, { "filter_cutoff", 5400 } });

    // "Ion Gate Stab" at index 2 takes the long hall; "Prism Chord Keys" at index 1 the short room.
    expectValues (voiced ("Stab / Chord Hit", 5, 2), { { "delay_mix_l", 0.2f }, { "delay_feedback_l", 0.364f },
                                                       { "reverb_type", 1 }, { "voice_polyphony", 10 } });
    expectValues (voiced ("Keys / Chords", 5, 1), { { "delay_mix_l", 0.124f }, { "delay_feedback_l", 0.27f },
                                                    { "reverb_type", 0 }, { "reverb_decay", 1.65f } });
}

TEST (VoiceSettings, MasterGainWindowsPerClass)
{
    // fromHigh and fromLow are the gains expected after starting from 0.8 and from 0.1.
    struct Case
    {
        const char* category;
        int family;
        float fromHigh, fromLow;
    };
    // clang-format off
    const Case cases[] = {
        { "Lead",           6,  0.62f, 0.5f },
        { "Bass",           1,  0.64f, 0.5f },
        { "Pluck",          4,  0.68f, 0.52f },
        { "Pad",            7,  0.62f, 0.48f },
        { "Atmos / FX",     13, 0.62f, 0.48f },
        { "Arp / Sequence", 9,  0.66f, 0.52f },
        { "User",           0,  0.68f, 0.46f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.category);
        // Each class clamps the incoming gain into its own window: 0.8 comes out at the window's
        // top and 0.1 at its bottom, so Lead maps 0.8 to 0.62 and 0.1 to 0.5.
        EXPECT_FLOAT_EQ (voiced (c.category, c.family, 0, 0.8f).parameterOr ("global_master_gain", -1), c.fromHigh);
        EXPECT_FLOAT_EQ (voiced (c.category, c.family, 0, 0.1f).parameterOr ("global_master_gain", -1), c.fromLow);
    }
}
