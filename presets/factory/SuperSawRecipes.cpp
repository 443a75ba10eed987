/*
 * Builds SuperSaw presets in two ways. applySuperSawBase writes a full voice varied by a category
 * index and a strong flag, while applySuperSawVariant writes a voice for one of ten named
 * positions. superSawPosition maps a preset name to that position through superSawNames, whose
 * order matches the rows of superSawVariants, and returns -1 for any other name.
 * applySuperSawVariant takes some values from its row and scales others by the position. It then
 * lets positions 7 and 9 overwrite parts of what was just written, and finishes with fixed random
 * phases that replace the ones writeOscillator derived.
 */
#include "presets/factory/SuperSawRecipes.h"

#include "presets/factory/EffectRecipes.h"
#include "presets/factory/RecipeHelpers.h"

#include <algorithm>
#include <array>

namespace rsq::presets
{
namespace
{
// clang-format off
constexpr std::array<const char*, 10> superSawNames {
    "Ruvona SuperSaw Lift", "Neon SuperSaw Anthem", "Azure SuperSaw Crown", "Prism SuperSaw Rush",
    "Halo SuperSaw Wide", "Lunar SuperSaw Stack", "Chrome SuperSaw Edge", "Aurora SuperSaw Bloom",
    "Vapor SuperSaw Festival", "Skyline SuperSaw Drive",
};

// One row of per-position choices: the three oscillator waves, oscC's semitone offset, the filter
// model text, the left and right delay divisions, and the dotted flag passed to writeDualDelay.
struct SuperSawVariantRow
{
    int waveA, waveB, waveC, semiC;
    const char* filterModel;
    const char* delayLeft;
    const char* delayRight;
    bool dotted;
};

// Row n serves position n; applySuperSawVariant clamps the position to 0..9 before indexing.
constexpr std::array<SuperSawVariantRow, 10> superSawVariants { {
    //  A  B  C   semiC  filter        left   right  dotted
    { 6, 7, 15, 12, "MG Low 24", "1/8", "1/4", true },   // 0
    { 7, 6, 1,  12, "Low 24",    "1/8", "1/4", false },  // 1
    { 6, 7, 17, 0,  "MG Low 18", "1/4", "1/8", true },   // 2
    { 7, 6, 5,  12, "Low 18",    "1/8", "1/4", false },  // 3
    { 6, 7, 15, 12, "MG Low 24", "1/4", "1/8", true },   // 4
    { 7, 6, 1,  0,  "Low 24",    "1/8", "1/4", false },  // 5
    { 6, 7, 15, 12, "MG Low 18", "1/4", "1/8", true },   // 6
    { 7, 6, 17, 12, "MG Low 24", "1/8", "1/4", false },  // 7
    { 6, 7, 5,  0,  "Low 18",    "1/8", "1/4", true },   // 8
    { 7, 6, 15, 12, "MG Low 24", "1/4", "1/8", false },  // 9
} };

// Selected by the category index mod 10, then mod 4.
constexpr std::array<const char*, 4> baseFilterModels { "Lowpass Pro 24", "Analog Lowpass", "Lowpass 24", "Lowpass Pro 12" };
// clang-format on
} // namespace

void applySuperSawBase (PresetRecord& record, int indexInCategory, bool strong)
{
    // The raw index i drives the detune and shape amounts, which keep growing with i. Most other
    // values use k = i mod 10, so they cycle.
    const auto i = indexInCategory;
    const auto fi = (float) i;
    const auto k = i % 10;
    const auto fk = (float) k;
    const auto odd = i % 2 != 0;
    // For index 14, k is 4, spacious is true from i >= 14, wide is true because 14 mod 4 is 2, and
    // dry is false because 14 mod 5 is 4. A non-strong cutoff is then 3800 + 240 * 4 = 4760. A
    // strong preset forces spacious and wide on and dry off.
    const auto spacious = strong || i % 3 == 0 || i >= 14;
    const auto wide = strong || i % 4 != 1;
    const auto dry = ! strong && i % 5 == 1;

    // clang-format off
    writeOscillator (record, "oscA", true, odd ? 7 : 6, 0, fk - 8.0f, 0.42f, odd ? 8 : 7, 0.24f + 0.012f * fi,
                     wide ? 0.7f + 0.01f * fk : 0.46f, 0.18f + 0.012f * fk, "Soft Drive", 0.1f + 0.012f * fi, 0.04f);
    // oscB uses the saw wave that oscA does not use, goes up an octave on multiples of 6, and
    // takes 6 to 8 unison voices from i mod 3.
    writeOscillator (record, "oscB", true, odd ? 6 : 7, i % 6 == 0 ? 12 : 0, 6.0f - 0.6f * fk, 0.34f, i % 3 + 6,
                     0.2f + 0.01f * fi, wide ? 0.62f + 0.012f * fk : 0.38f, 0.14f, odd ? "Soft Drive" : "Phase Bend",
                     0.1f + 0.01f * fk, 0.06f);
    // oscC uses oscA's wave, goes up an octave on multiples of 4, and has 3 voices only on
    // multiples of 5.
    writeOscillator (record, "oscC", true, odd ? 7 : 6, i % 4 == 0 ? 12 : 0, 0, i % 4 == 1 ? 0.16f : 0.2f,
                     i % 5 == 0 ? 3 : 1, 0.04f + 0.008f * fk, 0.28f + 0.012f * fk, 0.08f,
                     i % 5 == 2 ? "None" : "Soft Drive", 0.04f + 0.006f * fk, 0.02f);

    // Index 14 gives k 4 and model position 0, which is "Lowpass Pro 24".
    setFilterModel (record, baseFilterModels[(size_t) (k % 4)]);
    record.setParameter ("filter_cutoff",     strong ? 5200.0f + 260.0f * fk : 3800.0f + 240.0f * fk);
    record.setParameter ("filter_resonance",  0.07f + 0.012f * fk);
    record.setParameter ("filter_drive",      strong ? 0.16f + 0.012f * fk : 0.1f + 0.01f * fk);
    record.setParameter ("filter_treble",     strong ? 0.04f : -0.03f);
    record.setParameter ("filter_env_amount", strong ? 0.08f + 0.01f * fk : 0.04f + 0.008f * fk);

    // Strong presets get a fast fixed attack and a longer release; sustain steps with k mod 4.
    writeEnvelope (record, "envA", strong ? 0.004f : 0.006f + 0.002f * (float) (k % 3), 0.22f + 0.018f * fk,
                   0.76f + 0.012f * (float) (k % 4), strong ? 0.34f + 0.025f * fk : 0.22f + 0.02f * fk, 0, 0.9f, 0.36f);
    writeEnvelope (record, "envB", 0.002f, 0.3f + 0.025f * fk, 0, 0.12f, 0, 0.52f, 0.22f);
    writeEnvelope (record, "envD", 0.01f, 0.8f, 0.35f, 0.7f, 0, 0.58f, 0.2f);
    writeLfo (record, "lfoA", true, "Sine", "Triangle", strong ? "1/2" : "1/4",
              strong ? 0.03f + 0.004f * fk : 0.02f + 0.004f * fk, 0.15f, 4.5f, 0.12f);

    // Dry presets get near-zero delay and reverb mixes, low feedback and a 1.0 decay; otherwise,
    // spacious presets get more of each than the rest.
    const auto delayMix = dry ? 0.005f : spacious ? 0.22f + 0.008f * fk : 0.14f + 0.006f * fk;
    const auto delayFeedback = dry ? 0.1f : spacious ? 0.4f + 0.014f * fk : 0.3f + 0.01f * fk;
    // When k mod 3 is 0, 1/8 goes on the left; when it is 1, 1/8 goes on the right; when it is 2,
    // both sides get 1/4.
    writeDualDelay (record, delayMix, delayFeedback, k % 3 == 0 ? "1/8" : "1/4", k % 3 == 1 ? "1/8" : "1/4",
                    k % 4 == 0, k % 5 == 0);

    const auto reverbMix = dry ? 0.005f : spacious ? 0.3f + 0.01f * fk : 0.18f + 0.006f * fk;
    const auto reverbDecay = dry ? 1.0f : spacious ? 5.2f + 0.45f * fk : 2.8f + 0.2f * fk;
    // Hall is used only for spacious presets with an even k; all others use Plate.
    writeReverb (record, reverbMix, reverbDecay, spacious && k % 2 == 0 ? "Hall" : "Plate", 180, strong ? 11500.0f : 9800.0f);

    writeChorus (record, dry ? 0.005f : wide ? 0.2f + 0.01f * fk : 0.1f, wide ? 0.42f + 0.012f * fk : 0.22f, 6);
    // Distortion is written only when k mod 4 is 2; other indices make no distortion call.
    if (k % 4 == 2)
        writeDistortion (record, 0.035f, 0.16f + 0.015f * fk, "Soft Tube", -0.08f);
    writeSaturator (record, 0.05f + 0.004f * fk, 0.03f, 0.08f, 0.1f + 0.01f * fk, 0.05f);
    // Strong presets raise the two middle EQ values.
    if (strong)
        writeEqualizer (record, -0.2f, 0.4f, 0.5f, -0.7f);
    else
        writeEqualizer (record, -0.2f, 0.2f, 0.2f, -0.7f);

    // Strong presets deepen the mod-wheel-to-cutoff and LFO-to-pitch amounts.
    writeModRoute (record, 1, "Mod Wheel", "Filter Cutoff", strong ? 0.38f : 0.3f, 0, false);
    writeModRoute (record, 2, "Mod Wheel", "Reverb Mix", spacious ? 0.16f : 0.1f, 0, false);
    writeModRoute (record, 3, "LFO A", "Pitch Fine", strong ? 0.045f : 0.03f, 0, true);
    writeModRoute (record, 4, "Envelope D", "Osc A Morph", 0.08f, 0, false);
    writeGlobalSettings (record, 48, 116, strong ? 0.54f : 0.56f, 7);
    record.setParameter ("mixmod_reverb", spacious ? 0.3f : 0.18f);
    record.setParameter ("mixmod_delay", spacious ? 0.24f : 0.16f);
    // clang-format on
}

int superSawPosition (const juce::String& name)
{
    // Exact, case-sensitive comparison; the matching array index is the position.
    for (size_t p = 0; p < superSawNames.size(); ++p)
        if (name == superSawNames[p])
            return (int) p;
    return -1;
}

void applySuperSawVariant (PresetRecord& record, int position)
{
    // Out-of-range positions, including the -1 from superSawPosition, are clamped to 0..9, so -1
    // builds position 0.
    const auto p = std::clamp (position, 0, 9);
    const auto& row = superSawVariants[(size_t) p];
    const auto fp = (float) p;
    // q cycles 0..4 and scales most amounts, so positions p and p + 5 share them, while late adds
    // a small lift to the second half. For position 6, q is 1 and late is true. The row gives
    // waves 6, 7 and 15, with oscC an octave up and MG Low 18. oscA cent is 2, its level is 0.38,
    // and the cutoff is 9200 + 520 * 6 = 12320.
    const auto q = (float) (p % 5);
    const auto odd = p % 2 != 0;
    const auto oddStep = odd ? 1.0f : 0.0f;
    const auto late = p >= 5;

    // clang-format off
    writeOscillator (record, "oscA", true, row.waveA, 0, fp - 4.0f, 0.44f - 0.01f * fp, p == 1 || p == 8 ? 8 : 7,
                     0.23f + 0.018f * q, 0.64f + 0.022f * q + (late ? 0.04f : 0.0f), 0.22f + 0.022f * q, "Soft Drive",
                     0.12f + 0.016f * q, 0.04f);
    // Odd positions set oscB's cent to -6 - p, and even positions set it to p + 5.
    writeOscillator (record, "oscB", true, row.waveB, p == 2 ? 12 : 0, odd ? -6.0f - fp : fp + 5.0f, 0.3f + 0.015f * oddStep,
                     p % 3 + 5, 0.16f + 0.017f * q, 0.48f + 0.03f * q + (late ? 0.03f : 0.0f), 0.14f + 0.016f * q,
                     odd ? "Soft Drive" : "Phase Bend", 0.08f + 0.012f * q, 0.05f);
    // Only position 1 gives oscC two unison voices and its wider spread, and only position 3 gives
    // oscC the Noise Blend shape.
    writeOscillator (record, "oscC", true, row.waveC, row.semiC, 0, p == 3 ? 0.055f : 0.07f, p == 1 ? 2 : 1,
                     p == 1 ? 0.025f : 0.0f, p == 1 ? 0.22f : 0.1f, 0.3f + 0.03f * fp, p == 3 ? "Noise Blend" : "None",
                     p == 3 ? 0.1f : 0.0f, 0);

    setFilterModel (record, row.filterModel);
    record.setParameter ("filter_cutoff",     9200.0f + 520.0f * fp);
    record.setParameter ("filter_resonance",  0.07f + 0.015f * (float) (p % 3));
    record.setParameter ("filter_drive",      0.1f + 0.016f * q + (late ? 0.03f : 0.0f));
    record.setParameter ("filter_treble",     0.08f + 0.02f * q);
    record.setParameter ("filter_env_amount", 0.05f + 0.012f * q);

    writeEnvelope (record, "envA", 0.005f + 0.001f * oddStep, 0.18f + 0.02f * q, 0.8f + 0.02f * (float) (p % 3),
                   0.22f + 0.035f * q, 0, 0.97f, 0.42f);
    writeEnvelope (record, "envB", 0.004f, 0.22f + 0.018f * q, 0, 0.12f, 0, 0.48f, 0.25f);
    writeEnvelope (record, "envD", 0.012f, 0.7f, 0.32f, 0.55f + 0.04f * q, 0, 0.54f, 0.18f);
    writeLfo (record, "lfoA", true, "Sine", "Triangle", odd ? "1/2" : "1/4", 0.018f + 0.004f * q, 0.15f,
              4.0f + 0.25f * q, 0.1f);

    writeDualDelay (record, 0.2f + 0.012f * q + (late ? 0.025f : 0.0f), 0.32f + 0.018f * q, row.delayLeft,
                    row.delayRight, row.dotted, false);
    // Hall is used only at position 2.
    writeReverb (record, 0.12f + 0.012f * (float) (p % 3), 2.0f + 0.18f * q, p == 2 ? "Hall" : "Plate", 240, 11800);
    writeChorus (record, 0.1f + 0.01f * q, 0.24f + 0.016f * q, 6);
    writeSaturator (record, 0.04f + 0.006f * q, 0.02f, 0.08f + 0.012f * q, 0.1f + 0.018f * q, 0.06f);
    writeEqualizer (record, -0.3f, 0.55f + 0.1f * q, 0.4f + 0.12f * q, -0.75f);

    // This block runs after the general writes and replaces oscB, oscC, the filter model, cutoff,
    // resonance and drive, the delay, the reverb and the EQ. oscA, filter_treble,
    // filter_env_amount, the envelopes, the LFO, the chorus and the saturator keep their row-based
    // values.
    if (p == 7) // "Aurora SuperSaw Bloom": an open, airy octave layer
    {
        writeOscillator (record, "oscB", true, 6, 12, -7, 0.24f, 4, 0.12f, 0.58f, 0.18f, "Phase Bend", 0.07f, 0.04f);
        writeOscillator (record, "oscC", true, 15, 12, 0, 0.085f, 1, 0, 0.12f, 0.42f, "None", 0, 0);
        setFilterModel (record, "Low 12");
        record.setParameter ("filter_cutoff", 11800.0f);
        record.setParameter ("filter_resonance", 0.05f);
        record.setParameter ("filter_drive", 0.08f);
        writeDualDelay (record, 0.24f, 0.3f, "1/4", "1/8", true, false);
        writeReverb (record, 0.16f, 2.7f, "Hall", 260, 12400);
        writeEqualizer (record, -0.45f, 0.35f, 1.1f, -0.9f);
    }
    // Filter resonance is not rewritten here, so position 9 keeps 0.07 + 0.015 * 0 = 0.07 from
    // above.
    if (p == 9) // "Skyline SuperSaw Drive": driven and tight
    {
        writeOscillator (record, "oscA", true, 7, 0, -3, 0.4f, 7, 0.21f, 0.78f, 0.18f, "Soft Drive", 0.18f, 0.04f);
        writeOscillator (record, "oscB", true, 6, 0, -11, 0.34f, 6, 0.24f, 0.54f, 0.16f, "Phase Bend", 0.16f, 0.06f);
        writeOscillator (record, "oscC", true, 5, 0, 0, 0.05f, 1, 0, 0.04f, 0.24f, "Noise Blend", 0.08f, 0);
        setFilterModel (record, "MG Low 18");
        record.setParameter ("filter_cutoff", 13800.0f);
        record.setParameter ("filter_drive", 0.24f);
        record.setParameter ("filter_treble", 0.18f);
        writeDualDelay (record, 0.28f, 0.36f, "1/8", "1/4", false, true);
        writeReverb (record, 0.11f, 1.9f, "Plate", 260, 11200);
        writeDistortion (record, 0.075f, 0.24f, "Warm Tape", -0.08f);
        writeEqualizer (record, -0.2f, 0.95f, 0.75f, -0.95f);
    }

    // Mod routes and global settings come after the special cases, so positions 7 and 9 get the
    // same ones as the rest.
    writeModRoute (record, 1, "Mod Wheel", "Filter Cutoff", 0.32f, 0, false);
    writeModRoute (record, 2, "Mod Wheel", "Delay Feedback", 0.14f, 0, false);
    writeModRoute (record, 3, "LFO A", "Pitch Fine", 0.026f + 0.004f * q, 0, true);
    writeModRoute (record, 4, "Envelope D", "Osc A Morph", 0.07f, 0, false);
    writeGlobalSettings (record, 48, 116, 0.56f + 0.01f * oddStep, 7);

    // Fixed at 6 for every variant; applySuperSawBase does not write this id.
    record.setParameter ("voice_polyphony", 6.0f);
    // These writes come last and replace the random phases that writeOscillator derived, including
    // those of positions 7 and 9. oscC's random phase is 0 except at position 1.
    record.setParameter ("oscA_random_phase", 0.3f + 0.018f * q);
    record.setParameter ("oscB_random_phase", 0.35f + 0.016f * q);
    record.setParameter ("oscC_random_phase", p == 1 ? 0.18f : 0.0f);
    record.setParameter ("mixmod_reverb", 0.14f);
    record.setParameter ("mixmod_delay", 0.28f);
    // clang-format on
}
} // namespace rsq::presets
