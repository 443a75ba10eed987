/*
 * Holds, for each of the eight effect types, the table that says how each of a slot's sixteen
 * parameters is filled from the effect's shared parameter group. Each SlotFillRow names a slot
 * index, a rule, up to two source parameter ids and two numbers, and the small builders below fix
 * which fields each rule uses. slotFillRows hands out a type's table as a span, and slotLevelHint
 * names the mix parameters read for that type's level check. logNormalise is the logarithmic
 * mapping between two frequencies.
 */
#include "editor/FxSlotFillTables.h"

#include <algorithm>
#include <cmath>

namespace rsq::editor
{
// Lo is floored at 1 and hi at lo + 1, so the logarithms and the division stay defined. Inputs
// below lo give 0 and above hi give 1. Example: 2000 between 500 and 16000 gives ln 4 / ln 32 =
// 0.4.
float logNormalise (float v, float lo, float hi)
{
    const float low = std::max (lo, 1.0f);
    const float high = std::max (hi, low + 1.0f);
    return std::clamp (std::log (std::clamp (v, low, high) / low) / std::log (high / low), 0.0f, 1.0f);
}

namespace
{
using enum SlotFillRule;

// value keeps only an index and an id. over puts its divisor in the second number with a zero
// offset. shiftedOver stores offset then divisor, scaled stores factor then offset, and logFreq
// stores the low then the high frequency. pack names a left and a right id, algorithm keeps its
// step count in the second number, and constant has no source and keeps its value in the first
// number.
constexpr SlotFillRow value (int index, const char* id) { return { index, plain, id }; }
constexpr SlotFillRow over (int index, const char* id, float divisor) { return { index, ratio, id, nullptr, 0.0f, divisor }; }
constexpr SlotFillRow shiftedOver (int index, const char* id, float offset, float divisor) { return { index, ratio, id, nullptr, offset, divisor }; }
constexpr SlotFillRow scaled (int index, const char* id, float factor, float offset) { return { index, affine, id, nullptr, factor, offset }; }
constexpr SlotFillRow logFreq (int index, const char* id, float lo, float hi) { return { index, logScale, id, nullptr, lo, hi }; }
constexpr SlotFillRow pack (int index, const char* left, const char* right) { return { index, stereoPack, left, right }; }
constexpr SlotFillRow algorithm (int index, const char* id, float steps) { return { index, choice, id, nullptr, 0.0f, steps }; }
constexpr SlotFillRow constant (int index, float v) { return { index, fixed, nullptr, nullptr, v }; }

// clang-format off
constexpr SlotFillRow dualDelayRows[] = {
    value       (1,  "delay_mix_l"),
    over        (2,  "delay_time_l", 7.0f),
    over        (3,  "delay_feedback_l", 0.82f),
    scaled      (4,  "delay_offset_l", 0.5f, 0.5f),
    value       (5,  "delay_mix_r"),
    over        (6,  "delay_time_r", 7.0f),
    over        (7,  "delay_feedback_r", 0.82f),
    value       (8,  "delay_saturate"),
    pack        (9,  "delay_sync_l", "delay_sync_r"),
    pack        (10, "delay_dot_l", "delay_dot_r"),
    pack        (11, "delay_tri_l", "delay_tri_r"),
    over        (12, "delay_cross_feedback", 0.55f),
    over        (13, "delay_mod_amount", 0.32f),
    logFreq     (14, "delay_filter_freq_l", 500.0f, 16000.0f),
    logFreq     (15, "delay_filter_freq_r", 500.0f, 16000.0f),
    value       (16, "delay_filter_reso_l"),
};

// Thirteen rows, so slot parameters 14..16 of a reverb get no fill write.
constexpr SlotFillRow reverbRows[] = {
    value       (1,  "reverb_mix"),
    over        (2,  "reverb_predelay", 0.18f),
    shiftedOver (3,  "reverb_decay", -0.2f, 9.8f),
    value       (4,  "reverb_feedback"),
    value       (5,  "reverb_early_late"),
    value       (6,  "reverb_damp"),
    value       (7,  "reverb_size"),
    value       (8,  "reverb_width"),
    value       (9,  "reverb_modulate"),
    logFreq     (10, "reverb_low_cut", 40.0f, 1000.0f),
    logFreq     (11, "reverb_high_cut", 2500.0f, 20000.0f),
    algorithm   (12, "reverb_type", 4.0f), // (type + 1) x 0.25
    value       (13, "reverb_diffusion"),
};

// Three bands, each with frequency, Q and gain, in slots 1..9.
constexpr SlotFillRow equaliserRows[] = {
    logFreq     (1,  "eq_band1_freq", 40.0f, 420.0f),
    shiftedOver (2,  "eq_band1_q", -0.25f, 3.5f),
    shiftedOver (3,  "eq_band1_gain", 12.0f, 24.0f),
    logFreq     (4,  "eq_band2_freq", 240.0f, 4200.0f),
    shiftedOver (5,  "eq_band2_q", -0.25f, 6.0f),
    shiftedOver (6,  "eq_band2_gain", 12.0f, 24.0f),
    logFreq     (7,  "eq_band3_freq", 2400.0f, 18000.0f),
    shiftedOver (8,  "eq_band3_q", -0.25f, 3.5f),
    shiftedOver (9,  "eq_band3_gain", 12.0f, 24.0f),
};

// The order matches the saturator picture's slots: drives for Body, Edge, Air and Density in 3, 4,
// 5 and 7, and the type with six steps in 8, the six curve modes the picture reads back.
constexpr SlotFillRow saturatorRows[] = {
    value       (1,  "mbsat_mix"),
    value       (2,  "mbsat_global_drive"),
    value       (3,  "mbsat_low_drive"),
    value       (4,  "mbsat_high_drive"),
    value       (5,  "mbsat_air_drive"),
    shiftedOver (6,  "mbsat_output_gain", 9.0f, 18.0f),
    value       (7,  "mbsat_mid_drive"),
    algorithm   (8,  "mbsat_type", 6.0f),
    scaled      (9,  "mbsat_bands", 0.5f, 0.0f),
    scaled      (10, "mbsat_quality", 0.5f, 0.0f),
};

constexpr SlotFillRow distortionRows[] = {
    value       (1,  "dist_mix"),
    value       (2,  "dist_drive"),
    scaled      (3,  "dist_tone", 0.5f, 0.5f),
    shiftedOver (4,  "dist_post_gain", 12.0f, 24.0f),
    logFreq     (5,  "dist_eq_freq", 180.0f, 10800.0f),
    shiftedOver (6,  "dist_eq_boost", 9.0f, 18.0f),
    algorithm   (7,  "dist_type", 6.0f),
    scaled      (8,  "dist_oversampling", 0.5f, 0.0f),
};

constexpr SlotFillRow chorusRows[] = {
    value       (1,  "chorus_mix"),
    value       (2,  "chorus_depth"),
    shiftedOver (3,  "chorus_feedback", 0.8f, 1.6f),
    shiftedOver (4,  "chorus_rate", -0.05f, 6.0f),
    over        (5,  "chorus_voices", 7.0f),
    logFreq     (6,  "chorus_low_cut", 20.0f, 1000.0f),
    logFreq     (7,  "chorus_high_cut", 1000.0f, 20000.0f),
};

// The compressor has no shared group: a moderate starting point.
constexpr SlotFillRow compressorRows[] = {
    constant    (1,  0.42f),
    constant    (2,  0.22f),
    constant    (3,  0.18f),
    constant    (4,  0.34f),
    constant    (5,  0.42f),
    constant    (6,  0.55f),
};

// Reads the chorus group.
constexpr SlotFillRow hyperDimensionRows[] = {
    over        (1,  "chorus_voices", 7.0f),
    shiftedOver (2,  "chorus_rate", -0.03f, 2.6f),
    value       (3,  "chorus_depth"),
    shiftedOver (4,  "chorus_feedback", 0.18f, 0.64f),
    shiftedOver (5,  "chorus_predelay", -0.004f, 0.03f),
    value       (6,  "chorus_mix"),
    logFreq     (7,  "chorus_low_cut", 20.0f, 1000.0f),
    logFreq     (8,  "chorus_high_cut", 1000.0f, 20000.0f),
};

// One entry per effect type, indexed by type − 1; the equaliser and compressor entries name no
// parameter.
constexpr SlotLevelHint levelHints[] = {
    { "delay_mix_l", "delay_mix_r" }, // 1 Dual Delay
    { "reverb_mix" },                 // 2 Reverb
    {},                               // 3 Equalizer: 1
    { "mbsat_mix" },                  // 4 Saturator
    { "dist_mix" },                   // 5 Distortion
    { "chorus_mix" },                 // 6 Chorus
    {},                               // 7 Compressor: 1
    { "chorus_mix" },                 // 8 Hyper/Dimension
};
// clang-format on
} // namespace

// Types outside 1..8 get an empty span, so a loop over the result writes nothing.
std::span<const SlotFillRow> slotFillRows (int effectType)
{
    switch (effectType)
    {
        case 1: return dualDelayRows;
        case 2: return reverbRows;
        case 3: return equaliserRows;
        case 4: return saturatorRows;
        case 5: return distortionRows;
        case 6: return chorusRows;
        case 7: return compressorRows;
        case 8: return hyperDimensionRows;
        default: return {};
    }
}

SlotLevelHint slotLevelHint (int effectType)
{
    // Outside 1..8 the hint names no parameter and holds zero.
    return effectType >= 1 && effectType <= 8 ? levelHints[effectType - 1] : SlotLevelHint { nullptr, nullptr, 0.0f };
}
} // namespace rsq::editor
