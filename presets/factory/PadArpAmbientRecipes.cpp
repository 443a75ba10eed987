/*
 * Writes the voice of several recipe families into a record from a recipe's variant notation.
 * applyPadRecipe and applyArpSequenceRecipe are public; applyDefaultFamilyRecipe sends family 11
 * to the keys recipe and every other family to the texture or sweep recipe. Each reads a
 * VariantNotation built by notationOf and derives oscillator, filter, envelope, LFO, effect and
 * modulation settings from its fields. Most continuous values grow linearly with n.fr() or n.fv(),
 * while choices such as wave, model or rate branch on n.t, n.r, n.v, n.mod and the even and odd
 * tests.
 */
#include "presets/factory/FamilyRecipes.h"

#include "presets/factory/EffectRecipes.h"
#include "presets/factory/RecipeHelpers.h"
#include "presets/factory/RecipeNotation.h"
#include "processor/ParameterSpec.h"

namespace rsq::presets
{
// lush selects a second set of waves, voice counts and envelope times. The wet flag switches
// chorus, reverb, delay and the reverb mix modifier between full and near-zero values.
void applyPadRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe, bool lush)
{
    const auto n = notationOf (recipe);
    const auto t = n.t;
    const auto r = n.fr();
    const auto odd = n.odd();
    const auto wet = n.wet;

    // clang-format off
    const auto waveA = lush ? (t == 0 ? 2 : t == 1 ? 10 : 3)
                            : (t == 0 ? (odd ? 4 : 1) : t == 1 ? (odd ? 4 : 10) : t == 2 ? 3 : 2);
    // Without lush, a t of 2 gives 5 plus n.mod (2) voices; lush always gives 3.
    const auto voicesA = lush ? 3 : (t == 0 ? 2 : t == 2 ? 5 + n.mod (2) : 3);
    writeOscillator (record, "oscA", true, waveA, 0, -6, 0.32f, voicesA, 0.1f + 0.012f * r, 0.28f + 0.025f * r, 0.22f,
                     t == 2 ? "Phase Bend" : "Soft Drive", 0.05f + 0.008f * r, 0.02f);
    const auto waveB = lush ? 3 : (t == 0 ? 10 : t == 1 ? 3 : t == 2 ? 4 : 2);
    const auto voicesB = lush ? 3 : (t == 0 ? 1 : 2);
    writeOscillator (record, "oscB", true, waveB, 12, 6, 0.26f, voicesB, 0.08f, t == 2 ? 0.3f : 0.22f, 0.16f,
                     t == 0 ? "None" : "Phase Bend", 0.06f, 0.04f);
    // Even variants double an octave down, odd ones the unison.
    writeOscillator (record, "oscC", true, t == 0 ? 4 : 10, 12 * n.mod (2) - 12, 0, 0.14f, 1, 0.02f, 0.12f, 0.08f,
                     "None", 0, 0);

    // t picks one of four models, and any t above 2 gets Lowpass 12.
    setFilterModel (record, t == 0 ? "Analog Lowpass" : t == 1 ? "Vintage Lowpass" : t == 2 ? "Lowpass Pro 24" : "Lowpass 12");
    // With r of 2, a t of 0 gives 800 + 280 = 1080, and any other t gives 950 + 300 = 1250.
    record.setParameter ("filter_cutoff",     t == 0 ? 800.0f + 140.0f * r : 950.0f + 150.0f * r);
    record.setParameter ("filter_resonance",  0.09f + 0.01f * r);
    record.setParameter ("filter_drive",      0.04f + 0.01f * r);
    record.setParameter ("filter_env_amount", 0.06f + 0.018f * r);

    writeEnvelope (record, "envA", lush ? 0.2f + 0.04f * r : 0.35f + 0.06f * r, 0.9f + 0.07f * r, 0.68f,
                   lush ? 1.4f + 0.18f * r : 2.0f + 0.2f * r, 0, 0.9f, 0.35f);
    writeEnvelope (record, "envB", 0.25f, 1.2f + 0.1f * r, 0.28f, 1, 0, 0.55f, 0.2f);
    writeLfo (record, "lfoA", true, t == 0 ? "Random Glide" : "Sine", t == 0 ? "Sine" : "Random Glide",
              t == 2 ? "1/2" : "1/1", 0.005f * r + (t == 0 ? 0.04f : 0.06f), 0.25f,
              t == 0 ? 0.12f : 0.18f + 0.025f * r, 0.5f);
    writeLfo (record, "lfoB", true, "Triangle", "Curve Up", "1/1", 0.03f, 0.28f, 0.1f, 1.2f);

    writeChorus (record, wet ? (t == 2 ? 0.28f : 0.22f) : 0.005f, wet ? 0.4f + 0.01f * r : 0.14f, 6);
    // Without wet, the decay is 1.6 and the mix 0.005 whatever t is. Wet with t of 0 and r of 2
    // gives decay 9 + 1 = 10 and mix 0.5.
    const auto reverbDecay = wet ? (t == 0 ? 9.0f : 7.0f) + 0.5f * r : 1.6f;
    const auto reverbMix = wet ? (t == 0 ? 0.5f : 0.44f) : 0.005f;
    // t of 0 uses Cave when wet and passes 8500; other t use Hall when wet and pass 10000. Dry
    // variants use Plate in both cases.
    if (t == 0)
        writeReverb (record, reverbMix, reverbDecay, wet ? "Cave" : "Plate", 180, 8500);
    else
        writeReverb (record, reverbMix, reverbDecay, wet ? "Hall" : "Plate", 180, 10000);
    writeDualDelay (record, wet ? (t == 3 ? 0.05f : 0.08f) : 0.005f, wet ? 0.24f : 0.1f, "1/4", "1/2", false, false);

    writeModRoute (record, 1, "LFO A", "Filter Cutoff", t == 0 ? 0.14f : 0.18f, 0, true);
    writeModRoute (record, 2, "Mod Wheel", "Reverb Mix", 0.22f, 0, false);
    writeModRoute (record, 3, "Envelope D", "Osc A Morph", 0.1f, 0, false);
    // Only t of 0 writes route 4; other variants leave that route as the record had it.
    if (t == 0)
        writeModRoute (record, 4, "LFO B", "Osc A Spread", 0.08f, 0, true);

    // Runs after the main writes, so these values replace the ones above for the non-lush variant
    // with n.v of 1. It leaves oscA, envB, the LFOs, filter drive and the delay as written
    // earlier.
    if (! lush && n.v == 1)
    {
        writeOscillator (record, "oscB", true, 3, 0, -4, 0.34f, 2, 0.07f, 0.18f, 0.2f, "Phase Bend", 0.08f, 0.05f);
        writeOscillator (record, "oscC", true, 3, 12, 0, 0.1f, 1, 0, 0.06f, 0.18f, "None", 0, 0);
        setFilterModel (record, "Vintage Lowpass");
        record.setParameter ("filter_cutoff", 1180.0f);
        record.setParameter ("filter_resonance", 0.12f);
        writeEnvelope (record, "envA", 0.58f, 1.1f, 0.62f, 2.6f, 0, 0.9f, 0.35f);
        writeReverb (record, 0.38f, 6.4f, "Hall", 220, 9800);
        writeChorus (record, 0.14f, 0.3f, 5);
    }

    writeGlobalSettings (record, 36, 116, lush ? 0.58f : 0.6f, 2);
    record.setParameter ("volmod_attack", lush ? 0.15f : 0.28f);
    // Dry variants get 0.1 here regardless of t.
    record.setParameter ("mixmod_reverb", wet ? (t == 0 ? 0.4f : 0.34f) : 0.1f);
    // clang-format on
}

// sequence chooses between writing sequencer A and writing the arpeggiator. The one not chosen is
// not enabled here and keeps whatever the record held.
void applyArpSequenceRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe, bool sequence)
{
    const auto n = notationOf (recipe);
    const auto v = n.fv();
    const auto odd = n.odd();
    const auto& lists = factoryChoiceLists();

    // clang-format off
    writeOscillator (record, "oscA", true, n.mod (3) == 0 ? 3 : n.mod (3) == 1 ? 8 : 1, 0, 0, 0.44f, 1 + n.mod (3),
                     0.05f + 0.01f * v, 0.12f, 0.18f, "Pulse Width", 0.12f + 0.02f * v, 0.09f);
    writeOscillator (record, "oscB", true, odd ? 10 : 5, 12, -5, 0.24f, 1, 0.02f, 0.06f, 0.1f, "Soft Drive", 0.06f, 0.02f);
    // oscC is enabled only for even variants of the sequence kind.
    writeOscillator (record, "oscC", sequence && n.even(), 3, 0, 0, 0.06f, 1, 0, 0, 0, "None", 0, 0);

    // n.r picks the model, and any value above 2 gets Notch 12.
    setFilterModel (record, n.r == 0 ? "Acid Lowpass" : n.r == 1 ? "Bandpass 12" : n.r == 2 ? "Lowpass 12" : "Notch 12");
    // With v of 2 the cutoff is 620 + 320 = 940.
    record.setParameter ("filter_cutoff",     620.0f + 160.0f * v);
    record.setParameter ("filter_resonance",  0.18f + 0.025f * v);
    record.setParameter ("filter_drive",      0.12f + 0.03f * v);
    record.setParameter ("filter_env_amount", 0.34f + 0.03f * v);

    writeEnvelope (record, "envA", 0.002f, 0.09f + 0.02f * v, 0.1f, 0.08f + 0.012f * v, 0, 0.9f, 0.55f);
    writeEnvelope (record, "envB", 0.001f, 0.14f + 0.025f * v, 0, 0.06f, 0, 0.78f, 0.45f);
    writeLfo (record, "lfoA", true, sequence ? "8 Steps" : "Ramp", "Random Hold", n.even() ? "1/8" : "1/16",
              0.08f + 0.015f * v, 0.25f, 1, 0);

    // Even variants step at 1/16 and odd ones at 1/8, which is the reverse of the LFO rate pairing
    // above.
    const auto* stepRate = n.even() ? "1/16" : "1/8";
    if (sequence)
    {
        record.setParameter ("seqA_enabled", 1.0f);
        setChoiceParameter (record, "seqA_rate", lists.noteRates, stepRate);
        record.setParameter ("seqA_gate", 0.48f + 0.04f * v);
        // In the step loop below, with n.v of 0, step 1 gives (1 % 5) - 2 = -1, so -0.22; step 3
        // gives +0.22; step 5 gives -2, so -0.44.
        record.setParameter ("seqA_smooth", odd ? 0.32f : 0.1f);
        // A five-step figure (0, +1, +2, -2, -1 in steps of 0.22) that drifts across the 16 steps.
        for (int i = 1; i <= 16; ++i)
            record.setParameter ("seqA_step_" + params::twoDigitIndex (i), 0.22f * (float) ((i + n.v) % 5 - 2));
    }
    else
    {
        record.setParameter ("arp_enabled", 1.0f);
        setChoiceParameter (record, "arp_rate", lists.noteRates, stepRate);
        setChoiceParameter (record, "arp_mode", lists.arpModes, n.mod (3) == 0 ? "Up Down" : "Up");
        record.setParameter ("arp_gate", 0.45f + 0.04f * v);
        // The octave count is 1 + n.mod (3), the same expression as oscA's voice count.
        record.setParameter ("arp_octaves", (float) (1 + n.mod (3)));
    }

    writeDualDelay (record, 0.16f + 0.015f * v, 0.34f + 0.02f * v, "1/8", "1/4", n.mod (3) == 0, false);
    writeReverb (record, n.wet ? 0.24f : 0.1f, n.wet ? 4.0f : 1.4f, "Plate", 160, 11000);
    // Distortion is written only when n.mod (2) is 1; otherwise the record keeps its earlier
    // distortion values.
    if (n.mod (2) == 1)
        writeDistortion (record, 0.08f, 0.2f + 0.03f * v, "Soft Tube", -0.1f);

    // Route 1 is driven by Sequence A when the sequencer is written, and by LFO A otherwise.
    writeModRoute (record, 1, sequence ? "Sequence A" : "LFO A", "Filter Cutoff", 0.24f, 0, true);
    writeModRoute (record, 2, "Mod Wheel", "Delay Feedback", 0.18f, 0, false);
    writeGlobalSettings (record, 36, 108, 0.64f, 2);
    record.setParameter ("mixmod_delay", 0.24f);
    // clang-format on
}

namespace
{
// Takes the notation directly, because applyDefaultFamilyRecipe has already built it. oscC is
// enabled only when n.v is 1.
void applyKeysRecipe (PresetRecord& record, const VariantNotation& n)
{
    const auto v = n.fv();
    const auto wet = n.wet;

    // clang-format off
    writeOscillator (record, "oscA", true, n.even() ? 10 : 2, 0, 0, 0.42f, 1, 0, 0, 0.12f, "Soft Drive", 0.05f, 0.02f);
    writeOscillator (record, "oscB", true, n.even() ? 1 : 2, 12, -3, 0.22f, 1, 0, 0.04f, 0.16f, "None", 0, 0);
    writeOscillator (record, "oscC", n.v == 1, 4, 0, 0, 0.06f, 1, 0, 0, 0, "None", 0, 0);

    setFilterModel (record, "Analog Lowpass");
    // With v of 2 the cutoff is 1400 + 520 = 1920.
    record.setParameter ("filter_cutoff",     1400.0f + 260.0f * v);
    record.setParameter ("filter_env_amount", 0.18f + 0.04f * v);

    writeEnvelope (record, "envA", 0.006f, 0.26f + 0.08f * v, 0.35f, 0.26f + 0.08f * v, 0, 0.88f, 0.58f);
    writeDualDelay (record, wet ? 0.18f : 0.08f, 0.28f, "1/8", "1/4", false, false);
    writeReverb (record, wet ? 0.24f : 0.1f, wet ? 3.8f : 1.6f, "Plate", 160, 11000);
    writeModRoute (record, 1, "Velocity", "Filter Cutoff", 0.16f, 0, false);
    writeGlobalSettings (record, 36, 108, 0.66f, 2);
    // clang-format on
}

// Families 12 (texture) and 13 (effect sweep); the wet flag plays no part.
void applyTextureSweepRecipe (PresetRecord& record, const VariantNotation& n, bool sweep)
{
    const auto v = n.fv();

    // clang-format off
    writeOscillator (record, "oscA", true, sweep ? 7 : 4 + n.mod (6), 0, 0, sweep ? 0.64f : 0.38f, 1, 0, 0, 0.28f,
                     "Noise Blend", 0.18f + 0.04f * v, 0.2f);
    writeOscillator (record, "oscB", true, 10, 12, 0, 0.18f, 1, 0, 0.12f, 0.15f, "Phase Bend", 0.1f, 0.08f);
    // oscC is enabled only for the texture kind, not for the sweep.
    writeOscillator (record, "oscC", ! sweep, 8, -12, 0, 0.1f, 1, 0, 0.1f, 0, "None", 0, 0);

    setFilterModel (record, n.even() ? "Bandpass 12" : "Lowpass 12");
    // With v of 1, a sweep gets 720 + 240 = 960 and a texture gets 900 + 180 = 1080.
    record.setParameter ("filter_cutoff",     sweep ? 720.0f + 240.0f * v : 900.0f + 180.0f * v);
    record.setParameter ("filter_resonance",  0.22f + 0.04f * v);
    record.setParameter ("filter_env_amount", sweep ? 0.32f : 0.12f);

    writeEnvelope (record, "envA", sweep ? 0.18f + 0.22f * v : 0.55f + 0.08f * v, 0.9f, 0.62f, 1.6f + 0.24f * v, 0, 0.88f, 0.2f);
    writeLfo (record, "lfoA", true, sweep ? "Ramp" : "Random Glide", "Noise", sweep ? "1/2" : "1/1", 0.18f + 0.03f * v,
              0.36f, 0.2f, 0);
    writeDualDelay (record, 0.1f + 0.04f * v, 0.34f, "1/4", "1/2", n.even(), false);
    // Even variants use Cave and set the first delay flag above; odd ones use Hall.
    writeReverb (record, 0.4f + 0.04f * v, 6.0f + 1.2f * v, n.even() ? "Cave" : "Hall", 220, 8400);
    writeChorus (record, 0.18f, 0.32f, 4);

    writeModRoute (record, 1, "LFO A", "Filter Cutoff", 0.32f, 0, true);
    writeModRoute (record, 2, "Mod Wheel", "Reverb Mix", 0.2f, 0, false);
    writeGlobalSettings (record, 24, 116, sweep ? 0.58f : 0.6f, 2);
    // clang-format on
}
} // namespace

// Family 11 goes to the keys recipe. Any other family, not only 12 and 13, goes to the texture
// recipe, with sweep true only for 13.
void applyDefaultFamilyRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe)
{
    const auto n = notationOf (recipe);
    if (recipe.family == 11)
        applyKeysRecipe (record, n);
    else
        applyTextureSweepRecipe (record, n, recipe.family == 13);
}
} // namespace rsq::presets
