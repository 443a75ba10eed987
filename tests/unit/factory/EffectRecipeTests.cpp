/*
 * Tests the effect recipe writers, each of which fills a PresetRecord with one effect's parameters
 * plus the switch, type and mix of its FX slot. A shared table pairs each writer with its slot,
 * its type index and the exact set of group ids it must write. The first two tests use that table
 * to check each writer the same way: which ids appear, how the slot mix follows the requested mix,
 * and that ids already in the record survive. The later tests pin the values each writer derives
 * from chosen inputs, such as reverb size from decay, chorus voice counts, delay note positions
 * and equaliser gain floors.
 */
#include "FactoryTestSupport.h"

#include "presets/factory/EffectRecipes.h"
#include "presets/factory/SectionWriters.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace rsq::presets;
using namespace rsq::presets::testing;

namespace
{
// One table row: write wraps a recipe call with fixed arguments so only the mix varies per case,
// and groupIds names the effect's own ids, never the fxN_ slot ids.
struct Writer
{
    const char* name;
    // FX slot the writer claims; ids are built from it, e.g. slot 2 gives "fx2_enabled",
    // "fx2_type" and "fx2_mix".
    int slot;
    // Differs from slot: distortion sits in slot 3 but expects type 5 in fx3_type.
    float typeIndex; // position in the FX type list
    std::function<void (PresetRecord&, float mix)> write;
    // Must match exactly: the first test compares the written ids with this set plus the three
    // slot ids, so any extra or missing id fails.
    std::set<std::string> groupIds;
};

const std::vector<Writer>& writers()
{
    // Function-local static, built once on first call and shared by both table-driven tests.
    static const std::vector<Writer> list {
        { "delay", 1, 1, [] (PresetRecord& r, float m) { writeDualDelay (r, m, 0.3f, "1/8", "1/4", false, true); },
          { "delay_mix_l", "delay_mix_r", "delay_feedback_l", "delay_feedback_r", "delay_time_l", "delay_time_r",
            "delay_dot_l", "delay_dot_r", "delay_tri_l", "delay_tri_r", "delay_filter_freq_l", "delay_filter_freq_r",
            "delay_saturate", "delay_saturation_type" } },
        { "reverb", 2, 2, [] (PresetRecord& r, float m) { writeReverb (r, m, 3.2f, "Hall", 160, 11000); },
          { "reverb_type", "reverb_mix", "reverb_decay", "reverb_low_cut", "reverb_high_cut", "reverb_size",
            "reverb_width", "reverb_modulate" } },
        { "distortion", 3, 5, [] (PresetRecord& r, float m) { writeDistortion (r, m, 0.3f, "Warm Tape", 0.1f); },
          { "dist_mix", "dist_drive", "dist_type", "dist_tone", "dist_post_gain", "dist_oversampling" } },
        { "chorus", 4, 6, [] (PresetRecord& r, float m) { writeChorus (r, m, 0.5f, 4); },
          { "chorus_mix", "chorus_depth", "chorus_rate", "chorus_feedback", "chorus_low_cut", "chorus_voices" } },
        { "saturator", 5, 4, [] (PresetRecord& r, float m) { writeSaturator (r, m, 0.1f, 0.2f, 0.3f, 0.4f); },
          { "mbsat_mix", "mbsat_low_drive", "mbsat_mid_drive", "mbsat_high_drive", "mbsat_air_drive",
            "mbsat_global_drive" } },
        { "equaliser gains", 6, 3, [] (PresetRecord& r, float m) { setEqualizerGains (r, m, 0, 0, 0); },
          { "eq_output_gain", "eq_band2_gain", "eq_band3_gain" } },
    };
    return list;
}
} // namespace

// The cases show a very small mix clearing the slot while still writing its ids, and the larger
// mix of each writer expecting a slot mix of 0.82, e.g. delay 0.01 gives 0, 0.1 gives 0.732 and
// 0.375 gives 0.82.
TEST (EffectRecipes, EachEffectTakesItsSlotWithItsSlotMix)
{
    struct Case
    {
        const char* writer;
        float mix;
        float slotMix; // 0: the slot is cleared
    };
    // clang-format off
    const Case cases[] = {
        { "delay",      0.1f,   0.732f }, { "delay",      0.375f, 0.82f }, { "delay",      0.01f, 0 },
        { "reverb",     0.2f,   0.79f },  { "reverb",     0.2858f, 0.82f },{ "reverb",     0.0f,  0 },
        { "distortion", 0.2f,   0.76f },  { "distortion", 0.4f,   0.82f }, { "distortion", 0.005f, 0 },
        { "chorus",     0.2f,   0.76f },  { "chorus",     0.9f,   0.82f }, { "chorus",     0.01f, 0 },
        { "saturator",  0.2f,   0.76f },  { "saturator",  0.4f,   0.82f }, { "saturator",  0.0f,  0 },
        { "equaliser gains", 0.5f, 0.5f },{ "equaliser gains", 0.95f, 0.82f }, { "equaliser gains", 0.01f, 0 },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Matches by exact name through juce::String, so each case's writer string must equal one
        // table name.
        const auto& w = *std::find_if (writers().begin(), writers().end(),
                                       [&c] (const Writer& x) { return juce::String (x.name) == c.writer; });
        // All cases share one test, so the trace labels a failure with its writer and mix.
        SCOPED_TRACE (juce::String (c.writer) + " mix " + juce::String (c.mix));
        // A fresh record per case, so idsOf sees only what this one write added.
        PresetRecord record;
        w.write (record, c.mix);

        // Exactly the slot's switch, type and mix and the effect's own group ids, even when cleared.
        auto expected = w.groupIds;
        // Slot ids join the expected set; for reverb that is 8 group ids plus 3 slot ids, 11 in
        // all.
        for (const auto* suffix : { "_enabled", "_type", "_mix" })
            expected.insert (fxSlotId (w.slot, suffix).toStdString());
        EXPECT_EQ (idsOf (record), expected);

        const auto slot = "fx" + juce::String (w.slot);
        // The -1 fallback makes a missing id fail instead of reading as 0; enabled is 1 exactly
        // when the slot mix is above 0.
        EXPECT_EQ (record.parameterOr (slot + "_enabled", -1), c.slotMix > 0 ? 1.0f : 0.0f);
        // A cleared slot stores type 0, not the effect's index, so delay at mix 0.01 expects
        // fx1_type 0 rather than 1.
        EXPECT_EQ (record.parameterOr (slot + "_type", -1), c.slotMix > 0 ? w.typeIndex : 0.0f);
        // Near, not equal, because slot mixes such as 0.732 come from float arithmetic.
        EXPECT_NEAR (record.parameterOr (slot + "_mix", -1), c.slotMix, 1e-5f);
    }
}

// Seeds ids each writer must leave alone, then writes at mix 0.3; none of the five named ids
// appears in any groupIds set, and the slot parameter is not one of the three slot ids.
TEST (EffectRecipes, WritersLeaveTheSlotParametersAndOtherGroupIds)
{
    for (const auto& w : writers())
    {
        SCOPED_TRACE (w.name);
        PresetRecord record;
        const auto slot = "fx" + juce::String (w.slot);
        // Shares the fxN_ prefix but is not a slot switch, type or mix, so a writer that cleared
        // every id of its slot would fail here.
        record.setParameter (slot + "_param_01", 0.3f);
        record.setParameter ("delay_sync_l", 0.0f);
        record.setParameter ("reverb_predelay", 0.05f);
        record.setParameter ("chorus_high_cut", 9000.0f);
        record.setParameter ("mbsat_output_gain", -2.0f);
        record.setParameter ("dist_eq_boost", 3.0f);
        w.write (record, 0.3f);
        EXPECT_EQ (record.parameterOr (slot + "_param_01", -1), 0.3f);
        EXPECT_EQ (record.parameterOr ("delay_sync_l", -1), 0.0f);
        EXPECT_EQ (record.parameterOr ("reverb_predelay", -1), 0.05f);
        EXPECT_EQ (record.parameterOr ("chorus_high_cut", -1), 9000.0f);
        EXPECT_EQ (record.parameterOr ("mbsat_output_gain", -1), -2.0f);
        EXPECT_EQ (record.parameterOr ("dist_eq_boost", -1), 3.0f);
    }
}

// Size fits 0.4 + 0.05 × decay, e.g. 3.2 gives 0.56, with -6 held at 0.15; width and modulation
// switch between mix 0.25 and 0.26; "Room" and the lower-case "hall" both store 0, so "hall" is
// not matched as "Hall".
TEST (EffectRecipes, ReverbSizeWidthAndModulation)
{
    struct Case
    {
        float mix, decay;
        const char* type;
        float typeIndex, size, width, modulate;
    };
    // clang-format off
    const Case cases[] = {
        { 0.0f,  3.2f,  "Hall",  1, 0.56f, 0.62f, 0.12f },
        { 0.25f, 1.0f,  "Plate", 2, 0.45f, 0.62f, 0.12f },
        { 0.26f, 1.0f,  "Cave",  3, 0.45f, 0.88f, 0.32f },
        { 0.3f,  11.0f, "Room",  0, 0.95f, 0.88f, 0.32f },
        { 0.3f,  -6.0f, "hall",  0, 0.15f, 0.88f, 0.32f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mix) + " " + c.type);
        PresetRecord record;
        // Low and high cut are passed through unchanged, 160 and 11000.
        writeReverb (record, c.mix, c.decay, c.type, 160, 11000);
        EXPECT_EQ (valueOf (record, "reverb_type"), c.typeIndex);
        EXPECT_EQ (valueOf (record, "reverb_mix"), c.mix);
        // Decay is stored as given, even -6; only size is held in range.
        EXPECT_EQ (valueOf (record, "reverb_decay"), c.decay);
        EXPECT_EQ (valueOf (record, "reverb_low_cut"), 160.0f);
        EXPECT_EQ (valueOf (record, "reverb_high_cut"), 11000.0f);
        EXPECT_NEAR (valueOf (record, "reverb_size"), c.size, 1e-6f);
        EXPECT_EQ (valueOf (record, "reverb_width"), c.width);
        EXPECT_EQ (valueOf (record, "reverb_modulate"), c.modulate);
    }
}

TEST (EffectRecipes, DistortionChorusAndSaturatorValues)
{
    PresetRecord record;
    // Post gain comes out as -1.65 for drive 0.55, and the oversampling switch turns on between
    // drive 0.55 and 0.56.
    writeDistortion (record, 0.3f, 0.55f, "Math Fold", -0.2f);
    EXPECT_EQ (valueOf (record, "dist_type"), 5.0f);
    EXPECT_EQ (valueOf (record, "dist_tone"), -0.2f);
    EXPECT_NEAR (valueOf (record, "dist_post_gain"), -1.65f, 1e-6f);
    EXPECT_EQ (valueOf (record, "dist_oversampling"), 0.0f); // "Off" at exactly 0.55
    // Same record, so this write must overwrite the ids of the first; an unknown type name stores
    // 0.
    writeDistortion (record, 0.3f, 0.56f, "Unknown", 0);
    EXPECT_EQ (valueOf (record, "dist_oversampling"), 1.0f); // "2x"
    EXPECT_EQ (valueOf (record, "dist_type"), 0.0f);         // "Soft Tube"

    // clang-format off
    const std::tuple<int, float, float, float, float> chorusCases[] = {
        // voices, depth, stored voices, rate, feedback
        { 5, 0.45f, 3, 0.79f,  0.03f },
        { 6, 0.5f,  5, 0.86f,  0.12f },
        { 8, 0.1f,  5, 0.3f,   0.03f },
        { 1, 0.0f,  3, 0.16f,  0.03f },
    };
    // clang-format on
    for (const auto& [voices, depth, stored, rate, feedback] : chorusCases)
    {
        SCOPED_TRACE (voices);
        // The record is reused, so each case must overwrite the previous case's chorus ids; the
        // cases fit rate = 0.16 + 1.4 × depth, e.g. 0.45 gives 0.79, and store only 3 or 5 voices.
        writeChorus (record, 0.2f, depth, voices);
        EXPECT_EQ (valueOf (record, "chorus_voices"), stored);
        EXPECT_NEAR (valueOf (record, "chorus_rate"), rate, 1e-6f);
        EXPECT_EQ (valueOf (record, "chorus_feedback"), feedback);
        EXPECT_EQ (valueOf (record, "chorus_depth"), depth);
        EXPECT_EQ (valueOf (record, "chorus_low_cut"), 160.0f);
    }

    // Air drive takes the last drive argument, and mix is stored as given.
    writeSaturator (record, 0.2f, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ (valueOf (record, "mbsat_mix"), 0.2f);
    EXPECT_EQ (valueOf (record, "mbsat_air_drive"), 0.4f);
    EXPECT_NEAR (valueOf (record, "mbsat_global_drive"), 0.2f, 1e-6f);
}

TEST (EffectRecipes, DualDelayStoresNoteRatePositionsAndItsSaturation)
{
    PresetRecord record;
    // The two flags set dot and triplet on both sides: false, true gives dot 0 and triplet 1 on
    // left and right.
    writeDualDelay (record, 0.34f, 0.5f, "1/8", "1/4", false, true);
    EXPECT_EQ (valueOf (record, "delay_time_l"), 3.0f);
    EXPECT_EQ (valueOf (record, "delay_time_r"), 4.0f);
    EXPECT_EQ (valueOf (record, "delay_dot_l"), 0.0f);
    EXPECT_EQ (valueOf (record, "delay_dot_r"), 0.0f);
    EXPECT_EQ (valueOf (record, "delay_tri_l"), 1.0f);
    EXPECT_EQ (valueOf (record, "delay_tri_r"), 1.0f);
    EXPECT_EQ (valueOf (record, "delay_mix_l"), 0.34f);
    // Right mix is 0.34 × 0.92 = 0.3128; left keeps the given 0.34.
    EXPECT_NEAR (valueOf (record, "delay_mix_r"), 0.3128f, 1e-6f);
    EXPECT_EQ (valueOf (record, "delay_feedback_l"), 0.5f);
    EXPECT_NEAR (valueOf (record, "delay_feedback_r"), 0.47f, 1e-6f);
    EXPECT_EQ (valueOf (record, "delay_filter_freq_l"), 5200.0f);
    EXPECT_EQ (valueOf (record, "delay_filter_freq_r"), 6800.0f);
    EXPECT_NEAR (valueOf (record, "delay_saturate"), 0.168f, 1e-6f);
    // The saturation type switches between mix 0.34 and 0.35, as the second write shows.
    EXPECT_EQ (valueOf (record, "delay_saturation_type"), 0.0f); // "Soft Tape" at exactly 0.34

    // Same record, so every delay id is overwritten; "1/128" stores position 0 and "1/1" position
    // 6.
    writeDualDelay (record, 0.35f, 0.5f, "1/128", "1/1", true, false);
    EXPECT_EQ (valueOf (record, "delay_time_l"), 0.0f);
    EXPECT_EQ (valueOf (record, "delay_time_r"), 6.0f);
    EXPECT_EQ (valueOf (record, "delay_dot_l"), 1.0f);
    EXPECT_EQ (valueOf (record, "delay_tri_r"), 0.0f);
    EXPECT_EQ (valueOf (record, "delay_saturation_type"), 1.0f); // "Warm Tube"
}

// The cases fit max(before, floor) held within ±6, with a missing id counting as 0, e.g. -9 with
// floor -8 becomes -8 then -6, and an absent id with floor -2 stays 0.
TEST (EffectRecipes, EqualiserGainsRiseToTheirFloorsWithinSixDecibels)
{
    struct Case
    {
        bool present;
        float before;
        float floor;
        float after;
    };
    // clang-format off
    const Case cases[] = {
        { true,  2.0f,  -1.0f, 2.0f },
        { true,  7.0f,  -1.0f, 6.0f },
        { true,  -9.0f, -1.0f, -1.0f },
        { true,  -9.0f, -8.0f, -6.0f },
        { false, 0.0f,  1.5f,  1.5f },
        { false, 0.0f,  -2.0f, 0.0f },
        { true,  0.0f,  9.0f,  6.0f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.before) + " floor " + juce::String (c.floor));
        PresetRecord record;
        if (c.present)
            for (const auto* id : { "eq_output_gain", "eq_band2_gain", "eq_band3_gain" })
                record.setParameter (id, c.before);
        // Mix 0.6 lands in fx6_mix because the equaliser gains writer uses slot 6.
        setEqualizerGains (record, 0.6f, c.floor, c.floor, c.floor);
        EXPECT_EQ (valueOf (record, "eq_output_gain"), c.after);
        EXPECT_EQ (valueOf (record, "eq_band2_gain"), c.after);
        EXPECT_EQ (valueOf (record, "eq_band3_gain"), c.after);
        EXPECT_EQ (valueOf (record, "fx6_mix"), 0.6f);
    }

    PresetRecord record;
    // Writes 13 ids: band types, frequencies and Qs are fixed, and the four gains come from the
    // arguments in order, the last being the output gain.
    writeEqualizer (record, -3.0f, 8.0f, 2.5f, -1.0f);
    // clang-format off
    const std::pair<const char*, float> expected[] = {
        { "eq_band1_type", 1 }, { "eq_band1_freq", 120 },  { "eq_band1_q", 0.7f },  { "eq_band1_gain", -3 },
        { "eq_band2_type", 0 }, { "eq_band2_freq", 950 },  { "eq_band2_q", 0.85f }, { "eq_band2_gain", 8 },
        { "eq_band3_type", 2 }, { "eq_band3_freq", 7200 }, { "eq_band3_q", 0.7f },  { "eq_band3_gain", 2.5f },
        { "eq_output_gain", -1 },
    };
    // clang-format on
    EXPECT_EQ (record.parameters.size(), std::size (expected));
    // The size check before this loop makes the map hold exactly these ids and nothing more.
    for (const auto& [id, value] : expected)
        EXPECT_EQ (valueOf (record, id), value) << id;
}
