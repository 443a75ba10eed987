/*
 * Adds one small variation to each preset after the family recipe. The variation is picked by the
 * preset's index in its category modulo 10, and the family number decides a few values inside some
 * rows. Several rows read the current value through parameterOr and scale or clamp it, so the
 * result depends on what the family writer left.
 */
#include "presets/factory/CategoryShaping.h"

#include "presets/factory/EffectRecipes.h"
#include "presets/factory/RecipeHelpers.h"

namespace rsq::presets
{
void applyCategoryShaping (PresetRecord& record, const juce::String&, int family, int indexInCategory)
{
    // Family 11's equalizer is written before the row switch, so row 8 writes the equalizer a
    // second time for those presets.
    if (family == 11)
        writeEqualizer (record, -0.3f, 0.6f, -0.2f, -0.2f);

    // A negative index gives a remainder from -9 to 0, so of those only multiples of 10 reach a
    // row (row 0).
    const auto i = indexInCategory;
    const auto padFamily = family == 7 || family == 8;

    // clang-format off
    switch (i % 10)
    {
        case 0:
            record.setParameter ("filter_treble", -0.16f);
            record.setParameter ("reverb_high_cut", 8800.0f);
            record.setParameter ("mixmod_reverb", 0.1f);
            break;
        case 1:
            if (family == 6 || padFamily)
                writeChorus (record, 0.18f + 0.01f * (float) (i % 6), 0.36f + 0.02f * (float) (i % 5), 6);
            record.setParameter ("mixmod_voice", 0.2f);
            break;
        case 2:
            record.setParameter ("filter_drive", record.parameterOr ("filter_drive", 0.08f) * 0.78f);
            record.setParameter ("filter_treble", -0.1f);
            record.setParameter ("volmod_attack", padFamily ? 0.2f : 0.02f);
            break;
        case 3:
            // For index 13 the values are 0.1 + 0.006 × 5 = 0.13 and 0.28 + 0.012 × 6 = 0.352; 13
            // % 4 is 1, so the last flag is false.
            writeDualDelay (record, 0.1f + 0.006f * (float) (i % 8), 0.28f + 0.012f * (float) (i % 7), "1/8", "1/4",
                            false, i % 4 == 0);
            record.setParameter ("mixmod_delay", 0.16f);
            break;
        case 4:
            writeLfo (record, "lfoA", true, "Random Glide", "Sine", "1/2", 0.055f + 0.006f * (float) (i % 6), 0.34f, 0.35f, 0.1f);
            writeModRoute (record, 5, "LFO A", "Filter Cutoff", 0.12f, 0, true);
            break;
        case 6:
            setFilterModel (record, "Acid Lowpass");
            // Resonance rises by 0.16 within 0.08 to 0.72: an absent value becomes 0.32, and 0.6
            // stops at 0.72.
            record.setParameter ("filter_resonance",
                                 juce::jlimit (0.08f, 0.72f, record.parameterOr ("filter_resonance", 0.16f) + 0.16f));
            writeModRoute (record, 6, "Mod Wheel", "Filter Resonance", 0.18f, 0, false);
            break;
        case 8:
            writeEqualizer (record, family == 1 || family == 3 ? 0.8f : 0.0f, family == 4 || family == 6 ? 0.7f : -0.2f,
                            padFamily ? -0.3f : 0.3f, -0.3f);
            break;
        case 9:
            // Master gain drops by 0.03 within 0.48 to 0.78 (an absent value becomes 0.59).
            // reverb_mix is scaled to 72%, e.g. 0.3 becomes 0.216.
            record.setParameter ("global_master_gain",
                                 juce::jlimit (0.48f, 0.78f, record.parameterOr ("global_master_gain", 0.62f) - 0.03f));
            record.setParameter ("reverb_mix", juce::jlimit (0.0f, 0.42f, record.parameterOr ("reverb_mix", 0.0f) * 0.72f));
            break;
        default: // rows 5 and 7 leave the record alone
            break;
    }
    // clang-format on
}
} // namespace rsq::presets
