// The starting sound of a slot the user has just given a new effect type: the slot switched on and
// audible, its own parameters at the type's defaults, the shared group of that type rewritten (every
// slot of the type shares it), and a few group values raised only when they would leave the effect
// inaudible. The values are single-precision constants, written as they stand.

#include "editor/FxSlotParamWriter.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"

#include <cmath>

namespace
{
constexpr int lastFxType = 8;
constexpr float audibleMixFloor = 0.05f;
constexpr float audibleMix = 0.45f;
// Marks a slot parameter the type leaves alone.
constexpr float keep = -1.0f;

// clang-format off
// Slot parameters 01..16 by type 1..8.
constexpr float slotDefaults[lastFxType][16] = {
    // 1 Dual Delay: sync on both sides, neither dotted nor triplet
    { 0.3f, 0.45f, 0.26f, 0.5f, 0.23f, 0.55f, 0.25f, 0.1f, 1.0f, 0.0f, 0.0f, 0.08f, 0.08f, 0.68f, 0.72f, 0.12f },
    // 2 Reverb: parameter 12 = 0.5 is "Hall"
    { 0.3f, 0.067f, 0.388f, 0.38f, 0.72f, 0.38f, 0.82f, 0.92f, 0.12f, 0.34f, 0.66f, 0.5f, 0.78f, keep, keep, keep },
    // 3 Equalizer
    { 0.35f, 0.24f, 0.5f, 0.45f, 0.22f, 0.5f, 0.62f, 0.24f, 0.5f, keep, keep, keep, keep, keep, keep, keep },
    // 4 Saturator: parameter 08 = 1/6 is the first algorithm
    { 0.52f, 0.28f, 0.26f, 0.18f, 0.1f, 0.46f, 0.23f, 1.0f / 6.0f, 0.5f, 0.5f, keep, keep, keep, keep, keep, keep },
    // 5 Distortion: parameter 07 = 1/6 is the first algorithm
    { 0.54f, 0.36f, 0.54f, 0.42f, 0.48f, 0.52f, 1.0f / 6.0f, 0.0f, keep, keep, keep, keep, keep, keep, keep, keep },
    // 6 Qel Chorus
    { 0.36f, 0.28f, 0.32f, 0.22f, 0.55f, 0.2f, 0.72f, keep, keep, keep, keep, keep, keep, keep, keep, keep },
    // 7 Compressor
    { 0.44f, 0.34f, 0.18f, 0.42f, 0.54f, 0.72f, keep, keep, keep, keep, keep, keep, keep, keep, keep, keep },
    // 8 Hyper/Dimension
    { 0.52f, 0.18f, 0.36f, 0.45f, 0.58f, 0.6f, 0.18f, 0.76f, keep, keep, keep, keep, keep, keep, keep, keep },
};

// The slot's mix written after the floor, whatever it was: these types are set up as inserts.
constexpr float fixedMixOfType[lastFxType + 1] = { keep, keep, keep, keep, 0.64f, 0.66f, keep, 0.7f, 0.62f };

struct GroupWrite
{
    int type;
    const char* parameterId;
    float plainValue;
};

// Shared group parameters, in writing order.
constexpr GroupWrite groupDefaults[] = {
    { 1, "delay_sync_l", 1.0f },            { 1, "delay_sync_r", 1.0f },
    { 1, "delay_mix_l", 0.24f },            { 1, "delay_mix_r", 0.23f },
    { 1, "delay_cross_feedback", 0.08f },   { 1, "delay_mod_amount", 0.08f },
    { 1, "delay_filter_freq_l", 7600.0f },  { 1, "delay_filter_freq_r", 8200.0f },
    { 1, "delay_filter_reso_l", 0.12f },    { 1, "delay_filter_reso_r", 0.12f },
    { 2, "reverb_type", 1.0f },             { 2, "reverb_mix", 0.3f },
    { 2, "reverb_predelay", 0.012f },       { 2, "reverb_decay", 4.0f },
    { 2, "reverb_feedback", 0.36f },        { 2, "reverb_early_late", 0.68f },
    { 2, "reverb_damp", 0.38f },            { 2, "reverb_size", 0.78f },
    { 2, "reverb_width", 0.9f },            { 2, "reverb_modulate", 0.12f },
    { 2, "reverb_low_cut", 180.0f },        { 2, "reverb_high_cut", 10500.0f },
    { 2, "reverb_diffusion", 0.78f },
    { 4, "mbsat_mix", 0.52f },              { 4, "mbsat_type", 0.0f },
    { 5, "dist_mix", 0.54f },               { 5, "dist_type", 0.0f },
    { 6, "chorus_mix", 0.36f },
};

struct ConditionalRaise
{
    int type;
    const char* parameterId;
    bool testsMagnitude;
    float below;
    float raisedTo;
};

// Raises a group value that would leave the new effect inaudible; applied last.
constexpr ConditionalRaise raises[] = {
    { 1, "delay_feedback_l", false, 0.05f, 0.24f },
    { 1, "delay_feedback_r", false, 0.05f, 0.24f },
    { 3, "eq_band2_gain", true, 0.01f, 2.0f },
    { 4, "mbsat_global_drive", false, 0.12f, 0.28f },
    { 5, "dist_drive", false, 0.12f, 0.36f },
    { 6, "chorus_depth", false, 0.05f, 0.28f },
};
// clang-format on
} // namespace

void RuvonaSovelQelAudioProcessorEditor::applyFxTypeDefaults (int slot, int type)
{
    if (startupSuppressed)
        return;
    slot = juce::jlimit (1, 6, slot);
    if (type <= 0)
        return;
    type = juce::jmin (type, lastFxType);

    const auto prefix = "fx" + juce::String (slot);
    fxEffectPresetIndex[(size_t) (slot - 1)] = 0;
    setParameterFromUi (prefix + "_enabled", 1.0f);
    if (parameterValueOr (prefix + "_mix", 0.0f) < audibleMixFloor)
        setParameterFromUi (prefix + "_mix", audibleMix);
    if (fixedMixOfType[type] != keep)
        setParameterFromUi (prefix + "_mix", fixedMixOfType[type]);

    const rsq::editor::FxSlotParamWriter slotParams { *this, prefix };
    for (int index = 1; index <= 16; ++index)
        if (const float value = slotDefaults[type - 1][index - 1]; value != keep)
            slotParams.set (index, value);

    for (const auto& write : groupDefaults)
        if (write.type == type)
            setParameterFromUi (write.parameterId, write.plainValue);

    for (const auto& raise : raises)
    {
        if (raise.type != type)
            continue;
        const float current = parameterValueOr (raise.parameterId, raise.raisedTo);
        if ((raise.testsMagnitude ? std::abs (current) : current) < raise.below)
            setParameterFromUi (raise.parameterId, raise.raisedTo);
    }
}
