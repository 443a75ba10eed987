/*
 * Tests the low-level section writers and adjusters that the recipes are built from. Each writer
 * call runs on a fresh or lightly seeded PresetRecord. Comparing idsOf against idsWith proves that
 * the writer sets exactly its own ids and leaves seeded neighbours alone. Individual values then
 * show how text names become choice indices, how derived fields such as drift, tone and slopes are
 * filled, and where inputs are clamped or wrapped. The adjuster cases show that an absent id reads
 * a fallback argument and that the result is always written back.
 */
#include "FactoryTestSupport.h"

#include "presets/factory/Adjusters.h"
#include "presets/factory/SectionWriters.h"
#include "processor/ChoiceLists.h"

#include <gtest/gtest.h>

using namespace rsq::presets;
using namespace rsq::presets::testing;

namespace
{
// The eighteen per-oscillator suffixes. idsWith joins them to a prefix to form the exact id set
// writeOscillator must produce.
const std::initializer_list<const char*> oscillatorSuffixes {
    "_enabled", "_wave_category", "_wave_index", "_semi", "_cent", "_phase", "_drift", "_level",
    "_unison_voices", "_unison_detune", "_stereo_spread", "_morph", "_tone_bass", "_tone_treble",
    "_shape_type", "_shape_amount_1", "_shape_amount_2", "_random_phase",
};
} // namespace

// Both seeded oscB ids must survive untouched. Waves wrap into 0–17 (-1 gives 17, 18 gives 0), and
// the category follows the index band. For the worked row, 7 voices add 0.036 to the 0.0825 base,
// giving a drift of 0.1185. A disabled oscillator stores 0 for phase, drift, both tones and random
// phase, but still writes wave, category and unison.
TEST (SectionWriters, OscillatorWritesItsEighteenIdsAndDerivesPhaseDriftAndTone)
{
    struct Case
    {
        const char* label;
        bool enabled;
        int wave;
        int semi;
        int unisonVoices;
        // expected
        float category, waveIndex, phase, drift, unisonIndex, toneBass, toneTreble, randomPhase;
    };
    // Detune 0.3 and spread 0.5 throughout: drift = 0.03 + 0.035 + 0.0175 + voices x 0.006.
    // clang-format off
    const Case cases[] = {
        { "worked example",   true,  6,  0,   7,  1, 6,  0.02f, 0.1185f, 6, 0.04f,  0.08f,  0.17f },
        { "an octave down",   true,  6,  -12, 7,  1, 6,  0.02f, 0.1185f, 6, 0.16f,  0.08f,  0.17f },
        { "an octave up",     true,  2,  12,  1,  0, 2,  0.34f, 0.0825f, 0, -0.08f, 0.02f,  0.22f },
        { "wave -1 wraps",    true,  -1, 0,   2,  2, 17, 0.89f, 0.0885f, 1, 0.04f,  -0.08f, 0.22f },
        { "wave 18 wraps",    true,  18, 0,   0,  0, 0,  0.0f,  0.0825f, 0, 0.04f,  0.02f,  0.12f },
        { "twelve voices",    true,  12, 0,   12, 2, 12, 0.04f, 0.1485f, 7, 0.04f,  -0.08f, 0.22f },
        { "disabled",         false, 6,  -12, 7,  1, 6,  0.0f,  0.0f,    6, 0.0f,   0.0f,   0.0f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        PresetRecord record;
        record.setParameter ("oscB_balance", 0.3f);
        record.setParameter ("oscB_filter_destination", 2.0f);
        writeOscillator (record, "oscB", c.enabled, c.wave, c.semi, 7.0f, 0.6f, c.unisonVoices, 0.3f, 0.5f, 0.25f,
                         "Mirror Fold", 0.4f, 0.1f);

        auto expectedIds = idsWith ("oscB", oscillatorSuffixes);
        expectedIds.insert ({ "oscB_balance", "oscB_filter_destination" });
        EXPECT_EQ (idsOf (record), expectedIds);
        EXPECT_EQ (valueOf (record, "oscB_balance"), 0.3f);
        EXPECT_EQ (valueOf (record, "oscB_filter_destination"), 2.0f);

        EXPECT_EQ (valueOf (record, "oscB_enabled"), c.enabled ? 1.0f : 0.0f);
        EXPECT_EQ (valueOf (record, "oscB_wave_category"), c.category);
        EXPECT_EQ (valueOf (record, "oscB_wave_index"), c.waveIndex);
        EXPECT_EQ (valueOf (record, "oscB_semi"), (float) c.semi);
        EXPECT_EQ (valueOf (record, "oscB_cent"), 7.0f);
        EXPECT_NEAR (valueOf (record, "oscB_phase"), c.phase, 1e-6f);
        EXPECT_NEAR (valueOf (record, "oscB_drift"), c.drift, 1e-6f);
        EXPECT_EQ (valueOf (record, "oscB_level"), 0.6f);
        EXPECT_EQ (valueOf (record, "oscB_unison_voices"), c.unisonIndex);
        EXPECT_EQ (valueOf (record, "oscB_unison_detune"), 0.3f);
        EXPECT_EQ (valueOf (record, "oscB_stereo_spread"), 0.5f);
        EXPECT_EQ (valueOf (record, "oscB_morph"), 0.25f);
        EXPECT_NEAR (valueOf (record, "oscB_tone_bass"), c.toneBass, 1e-6f);
        EXPECT_NEAR (valueOf (record, "oscB_tone_treble"), c.toneTreble, 1e-6f);
        EXPECT_EQ (valueOf (record, "oscB_shape_type"), 5.0f); // "Mirror Fold"
        EXPECT_EQ (valueOf (record, "oscB_shape_amount_1"), 0.4f);
        EXPECT_EQ (valueOf (record, "oscB_shape_amount_2"), 0.1f);
        EXPECT_NEAR (valueOf (record, "oscB_random_phase"), c.randomPhase, 1e-6f);
    }
}

// Detune 12 with spread 1 pushes drift past 1 and a negative detune of -2 pulls it below 0. Both
// are clamped into 0–1.
TEST (SectionWriters, OscillatorDriftStaysWithinZeroToOne)
{
    PresetRecord record;
    writeOscillator (record, "oscA", true, 0, 0, 0, 1, 8, 12.0f, 1.0f, 0, "None", 0, 0);
    EXPECT_EQ (valueOf (record, "oscA_drift"), 1.0f);
    writeOscillator (record, "oscA", true, 0, 0, 0, 1, 1, -2.0f, 0.0f, 0, "None", 0, 0);
    EXPECT_EQ (valueOf (record, "oscA_drift"), 0.0f);
}

// Each position writes four ids to each of three oscillators, twelve in all. Position 9 gives the
// same waves and random phases as position 1 but different oscB unison. Position 3 takes the
// noise-texture layer wave, 17.
TEST (SectionWriters, SuperSawOscillatorsFollowTheirPosition)
{
    struct Case
    {
        int position;
        float waves[3];
        float unison[3];
        float randomPhase[3];
    };
    // SuperSaw 6, HyperSaw 7; layer waves Air 15, Triangle 1, Noise 5, Noise Texture 17.
    // clang-format off
    const Case cases[] = {
        { 0, { 6, 7, 15 }, { 7, 5, 4 }, { 0.24f, 0.28f, 0.32f } },
        { 1, { 7, 6, 1 },  { 6, 6, 3 }, { 0.27f, 0.31f, 0.35f } },
        { 3, { 7, 6, 17 }, { 6, 5, 4 }, { 0.33f, 0.37f, 0.41f } },
        { 9, { 7, 6, 1 },  { 6, 5, 4 }, { 0.27f, 0.31f, 0.35f } },
    };
    // clang-format on
    const char* prefixes[] = { "oscA", "oscB", "oscC" };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        PresetRecord record;
        writeSuperSawOscillators (record, c.position);
        EXPECT_EQ (record.parameters.size(), 12u);
        for (int i = 0; i < 3; ++i)
        {
            const juce::String p (prefixes[i]);
            EXPECT_EQ (record.parameterOr (p + "_wave_index", -1), c.waves[i]) << p;
            // Category bands from the index: 0–5 give 0, 6–11 give 1 and 12–17 give 2. For
            // example, 15 gives 2 and 7 gives 1.
            EXPECT_EQ (record.parameterOr (p + "_wave_category", -1), c.waves[i] >= 12 ? 2.0f : (c.waves[i] >= 6 ? 1.0f : 0.0f)) << p;
            EXPECT_EQ (record.parameterOr (p + "_unison_voices", -1), c.unison[i]) << p;
            EXPECT_NEAR (record.parameterOr (p + "_random_phase", -1), c.randomPhase[i], 1e-6f) << p;
        }
    }
}

// record = {} between writers makes each id-set check see one writer alone. The slope values are
// not among writeEnvelope's arguments, so the writer supplies them. The seeded lfoB_dot survives
// writeLfo. "Triangle" and "Random Hold" map to 2 and 21. The mod route is enabled even though its
// final flag is false; that flag lands in bipolar. The global writer also fills three fixed macro
// values.
TEST (SectionWriters, EnvelopeLfoRouteAndGlobalsWriteTheirIds)
{
    PresetRecord record;
    writeEnvelope (record, "envC", 0.01f, 0.2f, 0.7f, 0.4f, 0.0f, 0.9f, 0.3f);
    EXPECT_EQ (idsOf (record), idsWith ("envC", { "_attack", "_decay", "_sustain", "_release", "_delay", "_level",
                                                  "_velocity", "_attack_slope", "_decay_slope", "_release_slope" }));
    EXPECT_EQ (valueOf (record, "envC_sustain"), 0.7f);
    EXPECT_EQ (valueOf (record, "envC_attack_slope"), -0.18f);
    EXPECT_EQ (valueOf (record, "envC_decay_slope"), 0.22f);
    EXPECT_EQ (valueOf (record, "envC_release_slope"), 0.18f);

    record = {};
    record.setParameter ("lfoB_dot", 1.0f);
    writeLfo (record, "lfoB", false, "Triangle", "Random Hold", "1/8", 0.5f, 0.25f, 2.0f, 0.1f);
    auto lfoIds = idsWith ("lfoB", { "_enabled", "_wave_a", "_wave_b", "_sync_rate", "_sync", "_level", "_xfade",
                                     "_rate", "_fade", "_bipolar", "_dot" });
    EXPECT_EQ (idsOf (record), lfoIds);
    EXPECT_EQ (valueOf (record, "lfoB_enabled"), 0.0f);
    EXPECT_EQ (valueOf (record, "lfoB_wave_a"), 2.0f);
    EXPECT_EQ (valueOf (record, "lfoB_wave_b"), 21.0f);
    EXPECT_EQ (valueOf (record, "lfoB_sync"), 1.0f);
    EXPECT_EQ (valueOf (record, "lfoB_bipolar"), 1.0f);
    EXPECT_EQ (valueOf (record, "lfoB_dot"), 1.0f);

    record = {};
    writeModRoute (record, 12, "None", "Filter Cutoff", -0.4f, 0.2f, false);
    EXPECT_EQ (idsOf (record), idsWith ("mod12", { "_enabled", "_source", "_target", "_amount", "_curve", "_bipolar" }));
    EXPECT_EQ (valueOf (record, "mod12_enabled"), 1.0f);
    EXPECT_EQ (valueOf (record, "mod12_source"), 0.0f);
    EXPECT_EQ (valueOf (record, "mod12_target"), 39.0f);
    EXPECT_EQ (valueOf (record, "mod12_amount"), -0.4f);
    EXPECT_EQ (valueOf (record, "mod12_bipolar"), 0.0f);

    record = {};
    writeGlobalSettings (record, 24, 96, 0.7f, 12);
    EXPECT_EQ (idsOf (record), (std::set<std::string> { "key_range_low", "key_range_high", "pitchbend_down",
                                                         "pitchbend_up", "global_master_gain", "global_macro_1",
                                                         "global_macro_2", "global_macro_3" }));
    EXPECT_EQ (valueOf (record, "key_range_low"), 24.0f);
    EXPECT_EQ (valueOf (record, "key_range_high"), 96.0f);
    EXPECT_EQ (valueOf (record, "pitchbend_up"), 12.0f);
    EXPECT_EQ (valueOf (record, "global_master_gain"), 0.7f);
    EXPECT_EQ (valueOf (record, "global_macro_1"), 0.35f);
    EXPECT_EQ (valueOf (record, "global_macro_2"), 0.25f);
    EXPECT_EQ (valueOf (record, "global_macro_3"), 0.2f);
}

// The LFO and the delay keep the note-rate position of their text (see writeLfo).
TEST (SectionWriters, LfoStoresTheNoteRatePositionOfItsText)
{
    // clang-format off
    const std::pair<const char*, float> cases[] = {
        { "1/64", 0 }, { "1/8", 3 }, { "1/4", 4 }, { "1/2", 5 }, { "1/1", 6 }, { "4/1", 8 }, { "1/128", 0 },
    };
    // clang-format on
    for (const auto& [text, position] : cases)
    {
        // "1/128" lands on position 0 like "1/64", so texts below the list's first entry are
        // clamped there.
        PresetRecord record;
        writeLfo (record, "lfoA", true, "Sine", "Sine", text, 1, 0, 1, 0);
        EXPECT_EQ (valueOf (record, "lfoA_sync_rate"), position) << text;
    }
}

// A mix of 0.9 is stored as 0.82, so the mix is capped. A mix of 0.01 switches the slot off and
// stores type 0 and mix 0, while 0.011 switches it on. "None" in any letter case and a mix of -1
// also leave it off. Lower-case "reverb" switches it on, but the type is stored as index 0.
TEST (SectionWriters, FxSlotSwitchesOnOnlyForAHeardRealType)
{
    struct Case
    {
        const char* type;
        float mix;
        float enabled, typeIndex, storedMix;
    };
    // clang-format off
    const Case cases[] = {
        { "Reverb",     0.9f,   1, 2, 0.82f },
        { "Reverb",     0.5f,   1, 2, 0.5f },
        { "Reverb",     0.01f,  0, 0, 0.0f },
        { "Reverb",     0.011f, 1, 2, 0.011f },
        { "None",       0.5f,   0, 0, 0.0f },
        { "NONE",       0.5f,   0, 0, 0.0f },
        { "reverb",     0.5f,   1, 0, 0.5f },   // on, but the type is stored by exact text
        { "Qel Chorus", -1.0f,  0, 0, 0.0f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " " + juce::String (c.mix));
        PresetRecord record;
        setFxSlot (record, 3, c.type, c.mix);
        EXPECT_EQ (idsOf (record), idsWith ("fx3", { "_enabled", "_type", "_mix" }));
        EXPECT_EQ (valueOf (record, "fx3_enabled"), c.enabled);
        EXPECT_EQ (valueOf (record, "fx3_type"), c.typeIndex);
        EXPECT_EQ (valueOf (record, "fx3_mix"), c.storedMix);
    }

    PresetRecord record;
    // clearFxSlot sets enabled, type and mix of the slot to 0, whatever setFxSlot wrote before.
    setFxSlot (record, 6, "Equalizer", 0.5f);
    clearFxSlot (record, 6);
    EXPECT_EQ (valueOf (record, "fx6_enabled"), 0.0f);
    EXPECT_EQ (valueOf (record, "fx6_type"), 0.0f);
    EXPECT_EQ (valueOf (record, "fx6_mix"), 0.0f);
}

// "Low 18" is an alias that resolves to 6 in the filter model list. Text the list does not know
// stores 0.
TEST (SectionWriters, ChoiceParameterUsesTheAliasesOfTheFilterList)
{
    PresetRecord record;
    setChoiceParameter (record, "filter_type", rsq::params::filterModelChoices(), "Low 18");
    setChoiceParameter (record, "filter2_type", rsq::params::filterModelChoices(), "MG Ladder 6 Turbo");
    EXPECT_EQ (valueOf (record, "filter_type"), 6.0f);
    EXPECT_EQ (valueOf (record, "filter2_type"), 0.0f);
}

// Each adjuster writes exactly its one id, even when it was absent, so the size is always 1. An
// absent id is read through the optional default: capping with a default of 0.3 stores 0.24, and a
// default of 0.1 is kept. Without a default, raise and cap treat the absent value as 0, and clamp
// lifts it to 0.55. A higher existing cutoff, such as 9000, is never lowered.
TEST (Adjusters, ReadTheirFallbackAndWriteBack)
{
    struct Case
    {
        const char* label;
        void (*adjust) (PresetRecord&);
        const char* id;
        bool present;
        float before;
        float after;
    };
    // clang-format off
    const Case cases[] = {
        { "raise absent",      [] (PresetRecord& r) { raiseCutoffTo (r, 7600); },                     "filter_cutoff", false, 0,    7600 },
        { "raise lower",       [] (PresetRecord& r) { raiseCutoffTo (r, 7600); },                     "filter_cutoff", true,  5000, 7600 },
        { "raise keeps higher",[] (PresetRecord& r) { raiseCutoffTo (r, 7600); },                     "filter_cutoff", true,  9000, 9000 },
        { "cap absent",        [] (PresetRecord& r) { capParameter (r, "dist_mix", 0.24f); },         "dist_mix",      false, 0,    0 },
        { "cap above",         [] (PresetRecord& r) { capParameter (r, "dist_mix", 0.24f); },         "dist_mix",      true,  0.5f, 0.24f },
        { "cap default",       [] (PresetRecord& r) { capParameter (r, "dist_mix", 0.24f, 0.3f); },   "dist_mix",      false, 0,    0.24f },
        { "cap default below", [] (PresetRecord& r) { capParameter (r, "dist_mix", 0.24f, 0.1f); },   "dist_mix",      false, 0,    0.1f },
        { "clamp absent",      [] (PresetRecord& r) { clampParameter (r, "gain", 0.55f, 0.86f); },    "gain",          false, 0,    0.55f },
        { "clamp low",         [] (PresetRecord& r) { clampParameter (r, "gain", 0.55f, 0.86f); },    "gain",          true,  0.2f, 0.55f },
        { "clamp high",        [] (PresetRecord& r) { clampParameter (r, "gain", 0.55f, 0.86f); },    "gain",          true,  0.9f, 0.86f },
        { "clamp inside",      [] (PresetRecord& r) { clampParameter (r, "gain", 0.55f, 0.86f); },    "gain",          true,  0.7f, 0.7f },
        { "clamp default",     [] (PresetRecord& r) { clampParameter (r, "gain", 0.55f, 0.86f, 0.7f); }, "gain",       false, 0,    0.7f },
        { "clamp default high",[] (PresetRecord& r) { clampParameter (r, "gain", 0.55f, 0.86f, 2.0f); }, "gain",       false, 0,    0.86f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        PresetRecord record;
        if (c.present)
            record.setParameter (c.id, c.before);
        c.adjust (record);
        EXPECT_EQ (record.parameters.size(), 1u);
        EXPECT_FLOAT_EQ (valueOf (record, c.id), c.after);
    }
}
