/*
 * Writes the effect sections of factory presets into a PresetRecord. Each public writer first
 * places its effect in its fixed slot through placeEffect, which turns the effect mix into a slot
 * mix. It then sets that effect's parameter ids, looking choice texts up in the shared factory
 * choice lists. The equaliser is split in two: writeEqualizer writes the three bands and the
 * output gain without touching a slot, while setEqualizerGains fills slot 6 and lifts gains to
 * floors. Calling setEqualizerGains after writeEqualizer therefore keeps the written gains unless
 * they sit below a floor.
 */
#include "presets/factory/EffectRecipes.h"

#include "presets/factory/FactoryChoiceLists.h"
#include "presets/factory/SectionWriters.h"

#include <algorithm>

namespace rsq::presets
{
namespace
{
// clang-format off
struct EffectSlot
{
    // Slot number passed to setFxSlot; the constants below give each effect its own slot, 1 to 5,
    // with the equaliser at 6.
    int slot;
    const char* typeName;
    float mixBase;  // slot mix = min(mixBase + mixSlope * m, 0.82) for an effect mix m > 0.01
    float mixSlope;
};

constexpr EffectSlot delaySlot      { 1, "Dual Delay", 0.7f,  0.32f };
// Reverb's base and slope are higher, so it reaches the 0.82 cap sooner: mix 0.3 gives 0.72 +
// 0.105 = 0.825, capped to 0.82, while the delay at 0.3 gives 0.796.
constexpr EffectSlot reverbSlot     { 2, "Reverb",     0.72f, 0.35f };
constexpr EffectSlot distortionSlot { 3, "Distortion", 0.7f,  0.3f };
constexpr EffectSlot chorusSlot     { 4, "Qel Chorus", 0.7f,  0.3f };
constexpr EffectSlot saturatorSlot  { 5, "Saturator",  0.7f,  0.3f };
constexpr int equalizerSlot = 6;
// clang-format on

void placeEffect (PresetRecord& record, const EffectSlot& effect, float effectMix)
{
    // A mix of 0.01 or below gives slot mix 0, which clears the slot. A delay mix of 0.2 gives 0.7
    // + 0.32 * 0.2 = 0.764, and even 0.02 gives about 0.7, so a slot is either off or near its
    // base.
    const auto slotMix = effectMix > 0.01f ? std::min (effect.mixBase + effect.mixSlope * effectMix, 0.82f) : 0.0f;
    setFxSlot (record, effect.slot, effect.typeName, slotMix);
}

// Turns the dotted and triplet flags into the 1 or 0 values stored by the delay's switch ids.
float onOff (bool on) { return on ? 1.0f : 0.0f; }
} // namespace

void setEqualizerGains (PresetRecord& record, float mix, float outputFloor, float band2Floor, float band3Floor)
{
    setFxSlot (record, equalizerSlot, "Equalizer", mix);
    // Reads the current gain (0 when the id is absent), keeps the larger of it and the floor, then
    // clamps to -6..6. Current -2 with floor 1.5 gives 1.5, current 8 gives 6, and a floor above 6
    // still gives 6.
    const auto raise = [&record] (const char* id, float floor)
    { record.setParameter (id, std::clamp (std::max (record.parameterOr (id, 0.0f), floor), -6.0f, 6.0f)); };
    // Only the output, band 2 and band 3 gains are raised; band 1 keeps whatever the record
    // already held.
    raise ("eq_output_gain", outputFloor);
    raise ("eq_band2_gain", band2Floor);
    raise ("eq_band3_gain", band3Floor);
}

void writeEqualizer (PresetRecord& record, float lowGain, float midGain, float highGain, float outputGain)
{
    struct Band
    {
        const char* prefix;
        const char* type;
        float freq;
        float q;
        float gain;
    };
    // clang-format off
    const Band bands[] = {
        { "eq_band1", "Low Shelf",  120.0f,  0.7f,  lowGain },
        { "eq_band2", "Bell",       950.0f,  0.85f, midGain },
        { "eq_band3", "High Shelf", 7200.0f, 0.7f,  highGain },
    };
    // clang-format on
    for (const auto& band : bands)
    {
        // A juce::String prefix lets each id be built with +, e.g. eq_band2 + _freq.
        const juce::String prefix (band.prefix);
        setChoiceParameter (record, prefix + "_type", factoryChoiceLists().eqBandTypes, band.type);
        record.setParameter (prefix + "_freq", band.freq);
        record.setParameter (prefix + "_q", band.q);
        record.setParameter (prefix + "_gain", band.gain);
    }
    // Written as given, with no clamp; only setEqualizerGains limits it to +-6.
    record.setParameter ("eq_output_gain", outputGain);
}

void writeSaturator (PresetRecord& record, float mix, float lowDrive, float midDrive, float highDrive,
                     float airDrive)
{
    // The slot gets the scaled mix while mbsat_mix keeps the raw value, so a mix of 0.2 gives a
    // slot mix of 0.76 and an mbsat_mix of 0.2.
    placeEffect (record, saturatorSlot, mix);
    record.setParameter ("mbsat_mix", mix);
    record.setParameter ("mbsat_low_drive", lowDrive);
    record.setParameter ("mbsat_mid_drive", midDrive);
    record.setParameter ("mbsat_high_drive", highDrive);
    record.setParameter ("mbsat_air_drive", airDrive);
    // Global drive is a fifth of the four band drives summed, i.e. 0.8 of their mean: four drives
    // of 0.5 sum to 2.0 and give 0.4.
    record.setParameter ("mbsat_global_drive", 0.2f * (lowDrive + midDrive + highDrive + airDrive));
}

void writeChorus (PresetRecord& record, float mix, float depth, int voices)
{
    placeEffect (record, chorusSlot, mix);
    record.setParameter ("chorus_mix", mix);
    record.setParameter ("chorus_depth", depth);
    // Rate and feedback follow depth: depth 0.5 gives rate 0.86 and feedback 0.12, while depth 0.3
    // gives rate 0.58 and feedback 0.03.
    record.setParameter ("chorus_rate", 1.4f * depth + 0.16f);
    record.setParameter ("chorus_feedback", depth > 0.45f ? 0.12f : 0.03f);
    record.setParameter ("chorus_low_cut", 160.0f);
    // Only two texts are ever chosen, so a voices value of 5, or of 1, still gives 4 Voices.
    setChoiceParameter (record, "chorus_voices", factoryChoiceLists().unisonVoices,
                        voices >= 6 ? "6 Voices" : "4 Voices");
}

void writeDistortion (PresetRecord& record, float mix, float drive, const juce::String& type, float tone)
{
    const auto& lists = factoryChoiceLists();
    placeEffect (record, distortionSlot, mix);
    record.setParameter ("dist_mix", mix);
    record.setParameter ("dist_drive", drive);
    setChoiceParameter (record, "dist_type", lists.distortionTypes, type);
    record.setParameter ("dist_tone", tone);
    // Post gain falls 3 per unit of drive: drive 0.6 gives -1.8 and, being above 0.55, also 2x
    // oversampling.
    record.setParameter ("dist_post_gain", -3.0f * drive);
    // Oversample only the hardest drives; "4x" is left to the user.
    setChoiceParameter (record, "dist_oversampling", lists.distortionOversampling, drive > 0.55f ? "2x" : "Off");
}

void writeReverb (PresetRecord& record, float mix, float decay, const juce::String& type, float lowCut,
                  float highCut)
{
    placeEffect (record, reverbSlot, mix);
    setChoiceParameter (record, "reverb_type", factoryChoiceLists().reverbTypes, type);
    record.setParameter ("reverb_mix", mix);
    record.setParameter ("reverb_decay", decay);
    record.setParameter ("reverb_low_cut", lowCut);
    record.setParameter ("reverb_high_cut", highCut);
    // Size grows with decay and is clamped: decay 6.4 gives 0.72, decay 0 gives 0.4, and any decay
    // of 11 or more reaches the 0.95 cap.
    record.setParameter ("reverb_size", std::clamp (0.4f + 0.05f * decay, 0.15f, 0.95f));
    // A reverb that is clearly heard gets width and movement; a faint one stays narrow and still.
    const auto prominent = mix > 0.25f;
    record.setParameter ("reverb_width", prominent ? 0.88f : 0.62f);
    record.setParameter ("reverb_modulate", prominent ? 0.32f : 0.12f);
}

void writeDualDelay (PresetRecord& record, float mix, float feedback, const juce::String& noteRateLeft,
                     const juce::String& noteRateRight, bool dotted, bool triplet)
{
    const auto& lists = factoryChoiceLists();
    placeEffect (record, delaySlot, mix);
    record.setParameter ("delay_mix_l", mix);
    // The right channel gets 0.92 of the mix and 0.94 of the feedback, so a mix of 0.3 and
    // feedback of 0.5 become 0.276 and 0.47 on the right.
    record.setParameter ("delay_mix_r", 0.92f * mix);
    record.setParameter ("delay_feedback_l", feedback);
    record.setParameter ("delay_feedback_r", 0.94f * feedback);
    setChoiceParameter (record, "delay_time_l", lists.noteRates, noteRateLeft);
    setChoiceParameter (record, "delay_time_r", lists.noteRates, noteRateRight);
    // Both sides share the same dotted and triplet switches, so only the note rates can differ
    // between the sides.
    record.setParameter ("delay_dot_l", onOff (dotted));
    record.setParameter ("delay_dot_r", onOff (dotted));
    record.setParameter ("delay_tri_l", onOff (triplet));
    record.setParameter ("delay_tri_r", onOff (triplet));
    record.setParameter ("delay_filter_freq_l", 5200.0f);
    record.setParameter ("delay_filter_freq_r", 6800.0f);
    // Saturation rises with mix: mix 0.3 gives 0.16 with Soft Tape, and mix 0.4 gives 0.18 with
    // Warm Tube.
    record.setParameter ("delay_saturate", 0.1f + 0.2f * mix);
    setChoiceParameter (record, "delay_saturation_type", lists.delaySaturations,
                        mix > 0.34f ? "Warm Tube" : "Soft Tape");
}
} // namespace rsq::presets
