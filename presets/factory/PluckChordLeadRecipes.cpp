/*
 * Three family recipes each overwrite a PresetRecord with a complete pluck, chord-stab or lead
 * voice, choosing every value from the recipe's variant number and wet flag as read through
 * notationOf. Each calls the section writers in the same order: oscillators, filter, envelopes and
 * LFO, effects, mod routes, then global settings and one mix-mod amount. The pluck and lead
 * recipes vary by a group of four variants and the position r inside it, while the chord stab
 * scales directly with the whole variant. Wet selects real delay and reverb mixes; dry selects
 * 0.005 mixes with short tails.
 */
#include "presets/factory/FamilyRecipes.h"

#include "presets/factory/EffectRecipes.h"
#include "presets/factory/RecipeHelpers.h"
#include "presets/factory/RecipeNotation.h"

namespace rsq::presets
{
// The group t picks the character. A t above 3 falls into the last branch of each choice chain but
// matches none of the exact t == 3 tests.
void applyPluckRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe)
{
    // For variant 6, t is 1, r is 2 and odd is false, so oscA uses wave 10 and the cutoff below is
    // 800 + 140 * 2 = 1080. A negative variant such as -2 gives t 0 and r -2, which lowers every
    // r-scaled value; the cutoff becomes 900 - 240 = 660.
    const auto n = notationOf (recipe);
    const auto t = n.t;
    const auto r = n.fr();
    const auto odd = n.odd();
    const auto wet = n.wet;

    // clang-format off
    writeOscillator (record, "oscA", true,
                     t == 0 ? (odd ? 4 : 1) : t == 1 ? (odd ? 4 : 10) : t == 2 ? (odd ? 9 : 8) : (odd ? 7 : 3), 0, 0,
                     t == 0 ? 0.44f : t == 3 ? 0.5f : 0.46f, t == 3 ? 1 + n.mod (2) : 1,
                     t == 3 ? 0.06f + 0.015f * r : 0.02f, t == 3 ? 0.12f + 0.02f * r : 0.06f, t == 0 ? 0.3f : 0.18f,
                     t == 2 ? "Phase Bend" : "Pulse Width", 0.1f + 0.02f * r, 0.08f);
    // oscB is off only for group 2. It rises an octave when the variant is a multiple of 3, and
    // outside group 3 its cent offset is r - 4, which runs from -4 to -1 for r 0..3.
    writeOscillator (record, "oscB", t != 2, t == 0 ? 10 : (t == 1 || t == 2) ? 3 : 4, n.mod (3) == 0 ? 12 : 0,
                     t == 3 ? 5.0f : r - 4.0f, 0.24f, 1, 0.02f, t == 3 ? 0.08f : 0.04f, 0.12f, "Soft Drive", 0.06f, 0.03f);
    // oscC is written enabled only for group 0; the other groups write it switched off.
    writeOscillator (record, "oscC", t == 0, 4, 0, 0, 0.06f, 1, 0, 0, 0, "None", 0, 0);

    // Odd variants in group 2 use a bandpass instead of the acid lowpass.
    if (t == 2 && n.mod (2) == 1)
        setFilterModel (record, "Bandpass 12");
    else
        setFilterModel (record, t == 0 ? "Analog Lowpass" : t == 1 ? "Vintage Lowpass" : t == 2 ? "Acid Lowpass" : "Lowpass 12");
    record.setParameter ("filter_cutoff",     t == 0 ? 900.0f + 120.0f * r : t == 2 ? 600.0f + 130.0f * r : 800.0f + 140.0f * r);
    record.setParameter ("filter_resonance",  t == 2 ? 0.22f + 0.025f * r : 0.14f + 0.022f * r);
    record.setParameter ("filter_drive",      0.07f + 0.02f * r);
    record.setParameter ("filter_env_amount", t == 0 ? 0.28f + 0.025f * r : 0.4f + 0.03f * r);

    // Group 0 gets a lower fixed sustain of 0.02 with its own decay and release; in the other
    // groups sustain grows with r.
    if (t == 0)
        writeEnvelope (record, "envA", 0.002f, 0.1f + 0.025f * r, 0.02f, 0.12f + 0.025f * r, 0, 0.92f, 0.55f);
    else
        writeEnvelope (record, "envA", 0.002f, 0.08f + 0.018f * r, 0.04f + 0.01f * r, 0.08f + 0.018f * r, 0, 0.92f, 0.55f);
    writeEnvelope (record, "envB", 0.001f, 0.1f + 0.018f * r, 0, 0.07f, 0, 0.8f, 0.45f);
    // lfoA is enabled only for group 2, which also routes it to filter resonance below. The other
    // groups still get its waves and rate written while it stays off.
    writeLfo (record, "lfoA", t == 2, t == 2 ? "Random Glide" : "Sine", "Random Glide", t == 2 ? "1/8" : "1/4",
              t == 2 ? 0.06f + 0.015f * r : 0.025f + 0.008f * r, 0.18f, 0.8f, 0);

    // The right delay division follows variant parity, and the fifth argument is true only when
    // the variant is a multiple of 5.
    writeDualDelay (record, wet ? 0.2f + 0.01f * r : 0.005f, wet ? 0.4f + 0.01f * r : 0.12f, "1/8", odd ? "1/16" : "1/4",
                    n.mod (5) == 0, false);
    if (t == 0)
        writeReverb (record, wet ? 0.32f : 0.005f, wet ? 4.8f : 1.2f, "Plate", 160, 9500);
    else
        writeReverb (record, wet ? 0.26f : 0.005f, wet ? 3.8f : 1.2f, wet ? "Hall" : "Room", 180, 11000);
    // Groups 0 and 2, and dry group 3, make no chorus call, so whatever chorus settings the record
    // already holds are kept.
    if (t == 1)
        writeChorus (record, wet ? 0.1f : 0.005f, 0.22f + 0.02f * r, 4);
    else if (t == 3 && wet)
        writeChorus (record, 0.1f, 0.22f + 0.02f * r, 4);

    // Route 3 is written only for group 2; the other groups leave route 3 as the record had it.
    writeModRoute (record, 1, "Envelope B", "Filter Cutoff", 0.34f, 0.12f, false);
    // The dry version gives the mod wheel more reverb reach: 0.22 against 0.12.
    writeModRoute (record, 2, "Mod Wheel", "Reverb Mix", wet ? 0.12f : 0.22f, 0, false);
    if (t == 2)
        writeModRoute (record, 3, "LFO A", "Filter Resonance", 0.14f, 0, true);
    writeGlobalSettings (record, 36, 103, 0.68f, 2);
    record.setParameter ("mixmod_delay", wet ? 0.28f : 0.12f);
    // clang-format on
}

// Unlike the pluck, the chord stab scales by the full variant v, so values keep growing with every
// step. For example, variant 5 gives a cutoff of 980 + 130 * 5 = 1630 and an oscA with wave 5 and
// 4 unison voices.
void applyChordStabRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe)
{
    const auto n = notationOf (recipe);
    const auto v = n.fv();
    const auto wet = n.wet;

    // clang-format off
    writeOscillator (record, "oscA", true, 3 + n.mod (3), 0, -4, 0.34f, 2 + n.mod (3), 0.08f + 0.02f * v, 0.2f, 0.18f,
                     "Soft Drive", 0.1f, 0.04f);
    // oscB sits 3 semitones up on odd variants and 4 on even ones.
    writeOscillator (record, "oscB", true, 5, n.mod (2) == 1 ? 3 : 4, 3, 0.3f, 2, 0.07f, 0.16f, 0.12f,
                     "Pulse Width", 0.18f, 0.15f);
    // oscC sits 7 semitones up; its wave is 10 on multiples of 3 and 2 otherwise.
    writeOscillator (record, "oscC", true, n.mod (3) == 0 ? 10 : 2, 7, 0, 0.22f, 1, 0.02f, 0.08f, 0.1f, "None", 0, 0);

    setFilterModel (record, n.mod (3) == 0 ? "Analog Lowpass" : "Lowpass 12");
    record.setParameter ("filter_cutoff",     980.0f + 130.0f * v);
    record.setParameter ("filter_resonance",  0.12f + 0.02f * v);
    record.setParameter ("filter_env_amount", 0.36f + 0.03f * v);

    // Sustain steps through v mod 3 as 0.08, 0.105 or 0.13, while decay and release grow with v.
    writeEnvelope (record, "envA", 0.004f, 0.16f + 0.03f * v, 0.08f + 0.025f * (float) n.mod (3), 0.14f + 0.03f * v,
                   0, 0.9f, 0.55f);
    writeEnvelope (record, "envB", 0.002f, 0.22f + 0.03f * v, 0, 0.1f, 0, 0.8f, 0.45f);

    // The delay's fifth flag is on for even variants.
    writeDualDelay (record, wet ? 0.24f : 0.005f, wet ? 0.45f : 0.14f, "1/8", "1/4", n.even(), false);
    writeReverb (record, wet ? 0.3f : 0.005f, wet ? 4.8f : 1.2f, "Plate", 160, 11000);
    // The chorus is always written here, at a mix of 0.005 when dry.
    writeChorus (record, wet ? 0.16f : 0.005f, 0.22f + 0.02f * v, 4);

    writeModRoute (record, 1, "Envelope B", "Filter Cutoff", 0.28f, 0.1f, false);
    writeModRoute (record, 2, "Macro 1", "FX1 Mix", 0.2f, 0, false);
    writeGlobalSettings (record, 36, 100, 0.64f, 2);
    record.setParameter ("mixmod_delay", 0.22f);
    // clang-format on
}

// Leads add a fixed envD and an always-on lfoA routed to fine pitch. Only group 2 gets distortion.
void applyLeadRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe)
{
    const auto n = notationOf (recipe);
    // Here r is the variant mod 4, while g comes from ranges, so a negative variant has g 0 but a
    // negative r. For variant 9, g is 2, r is 1 and odd is true. oscA then takes wave 8 with cent
    // 0.5 - 5 = -4.5, the cutoff is 1800 + 280 = 2080, and the Hard Diode distortion is written.
    const auto r = n.fr();
    const auto odd = n.odd();
    const auto wet = n.wet;
    // Groups of four variants; a negative variant belongs to the first.
    const auto g = n.v < 4 ? 0 : n.v < 8 ? 1 : n.v < 12 ? 2 : 3;
    // Groups 0 and 1 get 6 or 7 unison voices on oscA and 5 or 6 on oscB, with wide detune and
    // spread. Group 2 uses 3 voices on oscA and group 3 uses 2, and both use one voice on oscB.
    const auto stacked = g <= 1; // the wide unison leads

    // clang-format off
    writeOscillator (record, "oscA", true,
                     stacked ? (odd ? 4 : 3) : g == 2 ? (odd ? 8 : 6) : (odd ? 4 : 1), 0, 0.5f * r - 5.0f,
                     g == 2 ? 0.38f : 0.42f, stacked ? 6 + n.mod (2) : g == 2 ? 3 : 2,
                     stacked ? 0.2f + 0.012f * r : 0.06f + 0.01f * r, stacked ? 0.48f + 0.015f * r : g == 2 ? 0.22f : 0.16f,
                     0.16f, g == 2 ? "Hard Clip" : "Soft Drive", 0.08f + 0.016f * r, 0.04f);
    writeOscillator (record, "oscB", true, g == 0 ? 4 : g == 1 ? 7 : g == 2 ? 8 : 2, g == 3 ? 12 : 0, 5.0f - 0.4f * r,
                     g == 2 ? 0.28f : 0.34f, stacked ? 5 + n.mod (2) : 1, stacked ? 0.16f + 0.01f * r : 0.02f,
                     stacked ? 0.4f + 0.012f * r : g == 2 ? 0.18f : 0.1f, 0.1f, stacked ? "Phase Bend" : "None",
                     0.1f + 0.01f * r, 0.05f);
    // oscC goes up an octave when the variant is a multiple of 5.
    writeOscillator (record, "oscC", true, g == 2 ? 3 : 10, n.mod (5) == 0 ? 12 : 0, 0, g == 3 ? 0.18f : 0.14f, 1, 0.02f,
                     g == 3 ? 0.12f : 0.16f, 0.08f, g == 3 ? "Soft Drive" : "None", g == 3 ? 0.04f : 0.0f, 0);

    // "Extreme Lowpass" is no model name, old or new, and selects the list's first model.
    setFilterModel (record, stacked ? (odd ? "Lowpass 24" : "Lowpass Pro 24") : g == 2 ? "Extreme Lowpass" : "Analog Lowpass");
    record.setParameter ("filter_cutoff",     g == 2 ? 1800.0f + 280.0f * r : g == 3 ? 2200.0f + 220.0f * r : 3000.0f + 300.0f * r);
    record.setParameter ("filter_resonance",  g == 2 ? 0.12f + 0.02f * r : 0.07f + 0.016f * r);
    record.setParameter ("filter_drive",      g == 2 ? 0.18f + 0.025f * r : 0.1f + 0.018f * r);
    record.setParameter ("filter_env_amount", 0.06f + 0.016f * r);

    // Sustain is fixed at 0.78 in every group; only groups 0 and 1 step the attack by the variant
    // mod 3.
    writeEnvelope (record, "envA", g >= 2 ? 0.004f : 0.006f + 0.002f * (float) n.mod (3), 0.2f + 0.03f * r, 0.78f,
                   0.2f + 0.05f * r, 0, 0.92f, 0.42f);
    // envD gets the same fixed values for every group.
    writeEnvelope (record, "envD", 0.01f, 0.8f, 0.3f, 0.6f, 0, 0.55f, 0.2f);
    if (g == 3)
        writeLfo (record, "lfoA", true, "Random Glide", "Sine", "1/2", 0.015f + 0.006f * r, 0.15f, 4.5f, 0.08f);
    else
        writeLfo (record, "lfoA", true, "Sine", "Triangle", "1/4", 0.025f + 0.007f * r, 0.15f, 4.5f, 0.08f);

    // Dry leads cut both the delay mix and the feedback. Group 2 keeps fixed values here instead
    // of r-scaled ones.
    const auto delayMix = ! wet ? 0.005f : g == 2 ? 0.14f : 0.2f + 0.006f * r;
    const auto delayFeedback = ! wet ? 0.12f : g == 2 ? 0.3f : 0.38f + 0.01f * r;
    writeDualDelay (record, delayMix, delayFeedback, "1/8", "1/4", n.mod (3) == 0, false);

    const auto reverbMix = wet ? (g == 3 ? 0.3f : 0.24f) + 0.008f * r : 0.005f;
    const auto reverbDecay = wet ? (g == 3 ? 5.0f : 4.0f) + 0.3f * r : 1.2f;
    // Group 3 always uses a Plate; the other groups use Hall when wet and Room when dry.
    if (g == 3)
        writeReverb (record, reverbMix, reverbDecay, "Plate", 180, 9000);
    else
        writeReverb (record, reverbMix, reverbDecay, wet ? "Hall" : "Room", 180, 10500);

    const auto chorusMix = ! wet ? 0.005f : stacked ? 0.16f + 0.008f * r : g == 2 ? 0.06f : 0.08f;
    writeChorus (record, chorusMix, stacked ? 0.3f + 0.01f * r : g == 2 ? 0.2f : 0.16f, 6);
    if (g == 2)
        writeDistortion (record, 0.1f + 0.02f * r, 0.28f + 0.04f * r, "Hard Diode", -0.12f);

    writeModRoute (record, 1, "Mod Wheel", "Filter Cutoff", stacked ? 0.34f : 0.26f, 0, false);
    writeModRoute (record, 2, "Mod Wheel", "Reverb Mix", 0.16f, 0, false);
    // Route 3 is bipolar, so lfoA moves fine pitch in both directions.
    writeModRoute (record, 3, "LFO A", "Pitch Fine", g == 3 ? 0.03f : 0.04f, 0, true);
    // Leads span keys 48 to 112 with a bend range of 7.
    writeGlobalSettings (record, 48, 112, g == 3 ? 0.6f : 0.62f, 7);
    record.setParameter ("mixmod_reverb", wet ? (g == 3 ? 0.28f : 0.24f) : 0.1f);
    // clang-format on
}
} // namespace rsq::presets
