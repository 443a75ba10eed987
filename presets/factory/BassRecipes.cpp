/*
 * Three family writers, for bass, Reese and 808 presets. Each derives its numbers from the recipe
 * through notationOf, then writes the voice in a fixed order: three oscillators, the filter,
 * envelopes and LFOs, the effect chain, the mod-matrix slots and the global settings, and finally
 * a few single parameters. Most values are a base plus a step times fr() or fv(), so neighbouring
 * recipes of one family differ by small, even amounts.
 */
#include "presets/factory/FamilyRecipes.h"

#include "presets/factory/EffectRecipes.h"
#include "presets/factory/RecipeHelpers.h"
#include "presets/factory/RecipeNotation.h"

namespace rsq::presets
{
void applyBassRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe)
{
    // Each chained ternary below picks one value for t equal to 0, 1 and 2, and its last value for
    // any other t.
    const auto n = notationOf (recipe);
    const auto t = n.t;
    const auto r = n.fr();

    // clang-format off
    writeOscillator (record, "oscA", true,
                     t == 0 ? 10 : t == 1 ? 8 : t == 2 ? 3 : 6, -12, 0,
                     t == 0 ? 0.56f : t == 3 ? 0.42f : 0.5f, 1, 0.02f, 0.03f, t == 0 ? 0.12f : 0.07f,
                     t == 3 ? "Hard Clip" : "Soft Drive", 0.14f + 0.03f * r, 0.05f);
    // The value after the -12 moves in opposite directions as fr() grows: with fr() at 2, t == 1
    // gives -8 - 2 = -10, and any other t gives 2 - 4 = -2.
    writeOscillator (record, "oscB", true,
                     t == 0 ? 3 : t == 1 ? 9 : t == 2 ? 4 : 8, -12, t == 1 ? -8.0f - r : r - 4.0f,
                     0.26f + 0.02f * r, 1, 0.02f, 0.04f, 0.08f,
                     t == 1 ? "Phase Bend" : "Pulse Width", 0.12f, 0.18f + 0.02f * r);
    // The bool passed for oscC is true only for t == 3 or when n.r is 0. The value after the 0 is
    // 0.06 for t == 3 and 0.03 otherwise.
    writeOscillator (record, "oscC", t == 3 || n.r == 0, 8, -12, 0, t == 3 ? 0.06f : 0.03f, 1, 0, 0, 0, "None", 0, 0);

    // "Extreme Lowpass" is no model name, old or new, and selects the list's first model.
    setFilterModel (record, t == 0 ? "Analog Lowpass" : t == 1 ? "Acid Lowpass" : t == 2 ? "Lowpass Pro 24" : "Extreme Lowpass");
    // With fr() at 2, t == 3 gives a cutoff of 140 + 76 = 216, and any other t gives 180 + 100 =
    // 280.
    record.setParameter ("filter_cutoff",     t == 3 ? 140.0f + 38.0f * r : 180.0f + 50.0f * r);
    record.setParameter ("filter_resonance",  t == 1 ? 0.18f + 0.025f * r : 0.1f + 0.022f * r);
    record.setParameter ("filter_drive",      t == 3 ? 0.4f + 0.04f * r : 0.28f + 0.03f * r);
    // Only t == 1 scales this value with fr(); the other branches step with n.mod(5), e.g.
    // n.mod(5) returning 3 gives 0.1 + 0.09 = 0.19.
    record.setParameter ("filter_env_amount", t == 1 ? 0.2f + 0.04f * r : 0.1f + 0.03f * (float) n.mod (5));

    writeEnvelope (record, "envA", 0.003f, 0.11f + 0.03f * r, t == 0 ? 0.56f : t == 1 ? 0.42f : 0.5f,
                   0.06f + 0.02f * (float) n.mod (3), 0, 1, 0.35f);
    // envB is the source of mod route 1 below ("Envelope B" to "Filter Cutoff"). Its second value
    // is 0.04 × fr() plus 0.12 for t == 1 or 0.18 otherwise, e.g. 0.26 with fr() at 2 and t == 0.
    writeEnvelope (record, "envB", 0.002f, 0.04f * r + (t == 1 ? 0.12f : 0.18f), 0, 0.08f, 0, 0.75f, 0.25f);
    // The t == 1 branch also gets the larger of the two fr()-scaled values here. The division
    // alternates between 1/8 and 1/16 with n.even().
    writeLfo (record, "lfoA", n.sync, t == 1 ? "Random Glide" : "Triangle", t == 1 ? "Curve Down" : "Ramp",
              n.even() ? "1/8" : "1/16", t == 1 ? 0.08f + 0.02f * r : 0.04f + 0.012f * r, 0.2f, 1, 0);

    // The insert type depends on t alone; its amount steps with n.mod(5), e.g. 0.1 + 0.025 × 2 =
    // 0.15 when n.mod(5) returns 2.
    writeInsert (record, t == 1 ? "Overdrive" : t == 3 ? "Tone Fuzz" : "Tube Drive", 0.1f + 0.025f * (float) n.mod (5));
    writeDistortion (record, t == 3 ? 0.14f + 0.025f * r : 0.05f + 0.015f * r,
                     t == 3 ? 0.3f + 0.05f * r : 0.18f + 0.04f * r,
                     t == 0 ? "Warm Tape" : t == 1 ? "Asymmetric Drive" : t == 2 ? "Soft Tube" : "Hard Diode", -0.18f);
    writeSaturator (record, t == 3 ? 0.18f : 0.1f, t == 3 ? 0.28f : 0.18f, 0.12f + 0.02f * r, 0.04f, 0.02f);
    writeEqualizer (record, 0.8f, -0.6f, t == 3 ? -0.6f : -0.4f, -0.3f);
    writeReverb (record, 0, 0.9f, "Room", 160, 11000);

    // This fills mod slots 1 to 3. For t == 1, slot 3 changes from Macro 1 on drive to LFO A on
    // resonance, pairing with the "Random Glide" choice made for lfoA above.
    writeModRoute (record, 1, "Envelope B", "Filter Cutoff", 0.22f, 0.1f, false);
    writeModRoute (record, 2, "Mod Wheel", "Filter Cutoff", 0.28f, 0, false);
    writeModRoute (record, 3, t == 1 ? "LFO A" : "Macro 1", t == 1 ? "Filter Resonance" : "Filter Drive", 0.18f, 0, false);
    writeGlobalSettings (record, 24, 64, 0.66f, 2);
    record.setParameter ("filtermod_cutoff", 0.2f);
    record.setParameter ("mixmod_voice", -0.25f);
    // clang-format on
}

void applyReeseRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe)
{
    const auto n = notationOf (recipe);
    const auto v = n.fv();

    // clang-format off
    writeOscillator (record, "oscA", true, n.even() ? 3 : 4, -12, -7.0f - v, 0.46f, 3 + n.mod (4),
                     0.2f + 0.038f * v, 0.36f + 0.045f * v, 0.18f, "Soft Drive", 0.24f + 0.04f * v, 0.08f);
    // oscB mirrors oscA: oscA's offset is -7 - fv() and oscB's is 7 + fv(), so with fv() at 2 they
    // are -9 and +9.
    writeOscillator (record, "oscB", true, n.mod (3) == 0 ? 7 : 5, -12, 7.0f + v, 0.4f, 2 + n.mod (3),
                     0.18f + 0.032f * v, 0.3f + 0.045f * v, 0.2f, "Mirror Fold", 0.1f + 0.04f * v, 0.12f);
    writeOscillator (record, "oscC", true, 10, -24, 0, 0.1f, 1, 0, 0, 0.05f, "None", 0, 0);

    // Only n.v values 3 and 4 change the filter model; every other value keeps "Analog Lowpass".
    setFilterModel (record, n.v == 3 ? "Notch 12" : n.v == 4 ? "Acid Lowpass" : "Analog Lowpass");
    // With fv() at 2 the cutoff is 360 + 260 = 620 and the drive is 0.3 + 0.11 = 0.41.
    record.setParameter ("filter_cutoff",     360.0f + 130.0f * v);
    record.setParameter ("filter_resonance",  0.18f + 0.035f * v);
    record.setParameter ("filter_drive",      0.3f + 0.055f * v);
    record.setParameter ("filter_env_amount", 0.05f + 0.03f * (float) n.mod (4));

    writeEnvelope (record, "envA", 0.004f, 0.28f, 0.82f, 0.12f, 0, 0.96f, 0.3f);
    writeEnvelope (record, "envB", 0.005f, 0.46f + 0.04f * v, 0.1f, 0.15f, 0, 0.65f, 0.25f);
    writeLfo (record, "lfoA", true, n.v == 3 ? "Curve Down" : "Triangle", "Random Glide", n.even() ? "1/4" : "1/8",
              0.1f + 0.025f * v, 0.3f, 0.6f, 0.05f);
    writeLfo (record, "lfoB", true, "Sine", "Noise", "1/2", 0.04f + 0.01f * v, 0.25f, 0.25f, 0);

    writeInsert (record, n.even() ? "Overdrive" : "Tone Fuzz", 0.14f + 0.025f * v);
    writeDistortion (record, 0.12f + 0.035f * v, 0.28f + 0.07f * v, n.even() ? "Asymmetric Drive" : "Warm Tape", -0.22f);
    writeChorus (record, 0.24f + 0.035f * v, 0.45f + 0.04f * v, 6);
    // Variant 1 sets both oscillator spreads and the chorus values. Because this block follows
    // writeChorus, its values are the last ones written for chorus_mix and chorus_depth.
    if (n.v == 1)
    {
        record.setParameter ("oscA_stereo_spread", 0.46f);
        record.setParameter ("oscB_stereo_spread", 0.44f);
        record.setParameter ("chorus_mix", 0.3f);
        record.setParameter ("chorus_depth", 0.54f);
    }
    writeSaturator (record, 0.18f, 0.22f, 0.24f + 0.03f * v, 0.12f, 0.03f);
    writeEqualizer (record, 0.4f, -0.8f, -0.7f, -0.5f);
    // Only recipes with n.wet get a reverb send, at 0.06; all others get 0.
    writeReverb (record, n.wet ? 0.06f : 0.0f, 1, "Room", 160, 11000);

    writeModRoute (record, 1, "LFO A", "Filter Cutoff", 0.16f, 0, true);
    writeModRoute (record, 2, "LFO B", "Osc A Spread", 0.18f, 0, true);
    writeModRoute (record, 3, "Mod Wheel", "Filter Resonance", 0.2f, 0, false);
    writeGlobalSettings (record, 24, 72, 0.62f, 2);
    record.setParameter ("mixmod_voice", 0.28f);
    record.setParameter ("mixmod_pitch", -0.1f);
    // clang-format on
}

void apply808Recipe (PresetRecord& record, const FactoryPresetRecipe& recipe)
{
    const auto n = notationOf (recipe);
    const auto v = n.fv();
    const auto upper = n.v >= 4; // the harder, brighter 808s

    // clang-format off
    writeOscillator (record, "oscA", true, 10, -12, 0, 0.92f, 1, 0, 0, 0.1f, "Soft Drive", 0.14f + 0.02f * v, 0.03f);
    // oscB's first number alternates between 0 and 1 with n.even(), and its level and drive values
    // grow with fv().
    writeOscillator (record, "oscB", true, n.even() ? 0 : 1, -12, 0, 0.22f + 0.026f * v, 1, 0, 0, 0.08f,
                     "Asymmetric Clip", 0.1f + 0.02f * v, 0.06f);
    writeOscillator (record, "oscC", upper, upper ? 3 : 10, -12, 0, upper ? 0.16f : 0.0f, 1, 0, 0, 0.02f,
                     "Soft Drive", 0.04f, 0);

    setFilterModel (record, upper ? "Acid Lowpass" : "Lowpass 24");
    record.setParameter ("filter_cutoff",    380.0f + 64.0f * v);
    record.setParameter ("filter_resonance", 0.06f + 0.025f * (float) n.mod (3));
    record.setParameter ("filter_drive",     0.18f + 0.045f * v);
    record.setParameter ("filter_keyfollow", 0.35f);

    // Variant 2 gets fixed values of 1.35 and 1.95 where the other branch gives 0.45 and 0.33 with
    // fv() at 2. It is paired with the positive volmod_release set at the end.
    if (n.v == 2)
        writeEnvelope (record, "envA", 0.006f, 1.35f, 0.76f, 1.95f, 0, 1, 0.35f);
    else
        writeEnvelope (record, "envA", 0.006f, 0.34f + 0.055f * v, 0.6f + 0.018f * (float) n.mod (3),
                       0.22f + 0.055f * v, 0, 1, 0.35f);
    writeEnvelope (record, "envC", 0.006f, 0.09f + 0.02f * v, 0, 0.03f, 0, 0.62f, 0.2f);

    writeInsert (record, upper ? "Overdrive" : "Tube Drive", 0.1f + 0.025f * v);
    writeDistortion (record, upper ? 0.16f + 0.028f * v : 0.04f + 0.02f * v, 0.16f + 0.055f * v,
                     upper ? "Hard Diode" : "Soft Tube", -0.34f);
    writeSaturator (record, 0.12f, 0.34f + 0.025f * v, 0.08f, 0.02f, 0);
    writeEqualizer (record, 1.6f, -0.8f, -1.8f, -0.9f);
    writeReverb (record, 0, 0.6f, "Room", 160, 11000);

    // Envelope C drives coarse pitch with an amount of 0.22 when fv() is 2. envC's own time values
    // are written just above.
    writeModRoute (record, 1, "Envelope C", "Pitch Coarse", 0.18f + 0.02f * v, -0.15f, false);
    writeModRoute (record, 2, "Mod Wheel", "Filter Drive", 0.2f, 0, false);
    writeGlobalSettings (record, 12, 50, 0.66f, 12);
    record.setParameter ("gain", 0.88f);
    record.setParameter ("volmod_release", n.v == 2 ? 0.35f : -0.15f);
    record.setParameter ("filtermod_cutoff", -0.06f);
    // clang-format on
}
} // namespace rsq::presets
