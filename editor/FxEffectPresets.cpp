// Applying an effect preset from the FX page: the record goes into the selected slot's own
// parameters and into the shared group of its effect type, so a slot that later runs on the
// group (all slot parameters cleared) still sounds like the preset. The limits keep the
// normalised records safe whatever they hold: delay levels and feedback low enough to stay clear
// of runaway, reverb tails within each algorithm's length, slot mixes below fully wet.

#include "editor/FxEffectPresetTables.h"
#include "editor/FxSlotParamWriter.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelKnob.h"

#include <algorithm>
#include <cmath>

namespace
{
using rsq::editor::fxEffectPresetCount;

// beginFxPreset writes these numbers, as they stand, into a slot's _type parameter, one for each
// effect type that has a preset table.
enum FxType
{
    dualDelay = 1,
    reverb = 2,
    saturator = 4,
    distortion = 5
};

float clamp01 (float x)
{
    return std::clamp (x, 0.0f, 1.0f);
}

// Limits a record's choice index to 0..last and returns it as a float, the form both write paths
// take. A division of 9 with last 7 gives 7.0, and -1 gives 0.0.
float clampedIndex (int value, int last)
{
    return (float) std::clamp (value, 0, last);
}

// The longest decay in seconds a preset may give each reverb type, numbered as in the table
// header. Room and any number outside 1..3 get 4.2 s.
float reverbDecayCap (int reverbType)
{
    switch (reverbType)
    {
        case 3: return 10.0f; // Cave
        case 1: return 9.5f;  // Hall
        case 2: return 7.2f;  // Plate
        default: return 4.2f;
    }
}
} // namespace

int RuvonaSovelQelAudioProcessorEditor::beginFxPreset (int effectType, int index, int& lastIndexOfTable)
{
    lastIndexOfTable = std::clamp (index, 0, fxEffectPresetCount - 1);
    const int slot = std::clamp (currentFxSlot, 1, 6);
    fxEffectPresetIndex[(size_t) (slot - 1)] = lastIndexOfTable;
    const auto prefix = "fx" + juce::String (slot);
    beginUndoStep ("Effect preset");
    setParameterFromUi (prefix + "_enabled", 1.0f);
    setParameterFromUi (prefix + "_type", (float) effectType);
    return slot;
}

// Writes the slot mix, then each slotValues entry to the slot parameter numbered by its position
// from 1, then each group write by id with its plain value. The order of a slotValues array
// therefore decides which parameter each value lands in.
void RuvonaSovelQelAudioProcessorEditor::writeFxPreset (int slot, float slotMix, std::span<const float> slotValues,
                                                        std::span<const FxGroupWrite> groupWrites)
{
    const auto prefix = "fx" + juce::String (slot);
    setParameterFromUi (prefix + "_mix", slotMix);
    const rsq::editor::FxSlotParamWriter slotParams { *this, prefix };
    for (size_t i = 0; i < slotValues.size(); ++i)
        slotParams.set ((int) i + 1, slotValues[i]);
    for (const auto& write : groupWrites)
        setParameterFromUi (write.parameterId, write.plainValue);
}

void RuvonaSovelQelAudioProcessorEditor::showFxPresetStatus (const char* effectName, const char* presetName)
{
    if (statusLabel != nullptr)
        statusLabel->setText (juce::String (effectName) + " preset: " + presetName, juce::dontSendNotification);
}

void RuvonaSovelQelAudioProcessorEditor::applyDelayFxPreset (int index)
{
    const int slot = beginFxPreset (dualDelay, index, lastDelayPresetIndex);
    const auto& p = rsq::editor::delayFxPresets[(size_t) lastDelayPresetIndex];

    // Levels stop at 0.24, feedback at 0.38 and saturation at 0.3, as upper bounds only.
    const float L = std::min (p.leftLevel, 0.24f), R = std::min (p.rightLevel, 0.24f);
    const float FL = std::min (p.leftFeedback, 0.38f), FR = std::min (p.rightFeedback, 0.38f);
    const float S = std::min (p.saturation, 0.3f);
    // Saturated presets get a darker, slightly more resonant feedback filter.
    const float E = clamp01 ((1.0f - S) * 0.22f + 0.58f);
    // With S within 0..0.3, E runs from 0.8 at S = 0 down to 0.734 at S = 0.3, and Q from 0.12 up
    // to 0.18.
    const float Q = S * 0.2f + 0.12f;
    // The slot receives the division index divided by 7 and the group the index itself. For
    // example, "1/4" is index 2, which puts 2/7 ≈ 0.286 in the slot.
    const float leftDivision = clampedIndex (p.leftDivision, 7), rightDivision = clampedIndex (p.rightDivision, 7);
    const float dotted = p.dotted ? 1.0f : 0.0f, triplet = p.triplet ? 1.0f : 0.0f;

    // clang-format off
    const float slotValues[] = {
        L, leftDivision / 7.0f, FL, clamp01 (p.offset * 0.5f + 0.5f),
        R, rightDivision / 7.0f, FR, S,
        1.0f /* sync on both sides */, dotted, triplet, std::clamp ((FL + FR) * 0.18f, 0.0f, 0.22f),
        std::clamp (S * 0.7f, 0.0f, 0.18f), E, clamp01 (E + 0.04f), std::clamp (Q, 0.0f, 0.32f),
    };
    // The group takes plain units: the division as an index, +offset on the left and -offset on
    // the right, and filter frequencies in Hz. At S = 0 these are 12000 and 12200 Hz; at S = 0.3
    // they are 10680 and 10940 Hz. The slot mix written afterwards is capped at 0.72.
    const FxGroupWrite groupWrites[] = {
        { "delay_mix_l",           L },
        { "delay_sync_l",          1.0f },
        { "delay_time_l",          leftDivision },
        { "delay_feedback_l",      FL },
        { "delay_offset_l",        p.offset },
        { "delay_dot_l",           dotted },
        { "delay_tri_l",           triplet },
        { "delay_mix_r",           R },
        { "delay_sync_r",          1.0f },
        { "delay_time_r",          rightDivision },
        { "delay_feedback_r",      FR },
        { "delay_offset_r",        -p.offset },
        { "delay_dot_r",           dotted },
        { "delay_tri_r",           triplet },
        { "delay_saturate",        S },
        { "delay_saturation_type", clampedIndex (p.saturationType, 4) },
        { "delay_mod_amount",      std::min (S * 0.6f, 0.12f) },
        { "delay_cross_feedback",  std::clamp ((FL + FR) * 0.16f, 0.0f, 0.16f) },
        { "delay_filter_freq_l",   (1.0f - S) * 4400.0f + 7600.0f },
        { "delay_filter_freq_r",   (1.0f - S) * 4200.0f + 8000.0f },
        { "delay_filter_reso_l",   clamp01 (Q) },
        { "delay_filter_reso_r",   clamp01 (Q) },
    };
    // clang-format on
    writeFxPreset (slot, std::min (p.slotMix, 0.72f), slotValues, groupWrites);

    // The refreshes follow every write, so they show the finished preset.
    refreshValueReadouts();
    updateFxEditorList();
    refreshDisplays();
    showFxPresetStatus ("Delay", p.name);
}

void RuvonaSovelQelAudioProcessorEditor::applyReverbFxPreset (int index)
{
    const int slot = beginFxPreset (reverb, index, lastReverbPresetIndex);
    const auto& p = rsq::editor::reverbFxPresets[(size_t) lastReverbPresetIndex];

    // A Plate record (type 2) asking for 9 s is cut to 7.2 s.
    const float D = std::min (p.decaySeconds, reverbDecayCap (p.reverbType));
    const float M = std::min (p.mix, 0.5f), F = std::min (p.feedback, 0.54f), W = std::min (p.modulate, 0.18f);
    const float lowCut = clamp01 (p.lowCut), highCut = clamp01 (p.highCut), diffusion = clamp01 (p.diffusion);

    // clang-format off
    const float slotValues[] = {
        M, clamp01 (p.predelaySeconds / 0.18f), clamp01 ((D - 0.2f) / 9.8f), F,
        p.earlyLate, p.damp, p.size, p.width,
        W, lowCut, highCut, (clampedIndex (p.reverbType, 3) + 1.0f) * 0.25f,
        diffusion,
    };
    // In the slot, predelay is scaled over 0.18 s, decay maps 0.2..10 s onto 0..1 (4.2 s gives
    // 0.408), and type becomes (index + 1) × 0.25, from 0.25 for Room to 1.0 for Cave. The group
    // gets seconds and Hz: lowCut 0.5 gives 200 Hz and highCut 0.5 about 7071 Hz. The slot mix is
    // capped at 0.86.
    const FxGroupWrite groupWrites[] = {
        { "reverb_type",       (float) p.reverbType },
        { "reverb_mix",        M },
        { "reverb_predelay",   p.predelaySeconds },
        { "reverb_decay",      D },
        { "reverb_feedback",   F },
        { "reverb_early_late", p.earlyLate },
        { "reverb_damp",       p.damp },
        { "reverb_size",       p.size },
        { "reverb_width",      p.width },
        { "reverb_modulate",   W },
        { "reverb_low_cut",    40.0f * std::pow (25.0f, lowCut) },
        { "reverb_high_cut",   2500.0f * std::pow (8.0f, highCut) },
        { "reverb_diffusion",  diffusion },
    };
    // clang-format on
    writeFxPreset (slot, std::min (p.slotMix, 0.86f), slotValues, groupWrites);

    updateFxEditorList();
    refreshDisplays();
    showFxPresetStatus ("Reverb", p.name);
}

void RuvonaSovelQelAudioProcessorEditor::applySaturatorFxPreset (int index)
{
    const int slot = beginFxPreset (saturator, index, lastSaturatorPresetIndex);
    const auto& p = rsq::editor::saturatorFxPresets[(size_t) lastSaturatorPresetIndex];

    // The slot stores the type as (index + 1) / 6, from 1/6 for Warm Tube to 1.0 for Air Satin;
    // the group stores the index.
    const float type = clampedIndex (p.saturatorType, 5);
    const float mix = clamp01 (p.mix), global = clamp01 (p.globalDrive), low = clamp01 (p.lowDrive);
    const float high = clamp01 (p.highDrive), air = clamp01 (p.airDrive);
    // The mid band follows the overall drive a little below it.
    const float mid = clamp01 (p.globalDrive * 0.82f);

    // clang-format off
    // Slot parameters 09 and 10 stand for the middle band count and quality ("3 Bands", "Normal").
    const float slotValues[] = { mix, global, low, high, air, clamp01 (p.output), mid, (type + 1.0f) / 6.0f, 0.5f, 0.5f };
    // The group gets output in dB (0.5 gives 0 dB), and the slot keeps it as 0..1 in parameter 6.
    // Mid drive goes to slot parameter 7, and the slot mix is held to 0..0.82.
    const FxGroupWrite groupWrites[] = {
        { "mbsat_type",         type },
        { "mbsat_mix",          mix },
        { "mbsat_global_drive", global },
        { "mbsat_low_drive",    low },
        { "mbsat_mid_drive",    mid },
        { "mbsat_high_drive",   high },
        { "mbsat_air_drive",    air },
        { "mbsat_output_gain",  p.output * 18.0f - 9.0f },
    };
    // clang-format on
    writeFxPreset (slot, std::clamp (p.slotMix, 0.0f, 0.82f), slotValues, groupWrites);

    updateFxEditorList();
    refreshDisplays();
    showFxPresetStatus ("Saturator", p.name);
}

void RuvonaSovelQelAudioProcessorEditor::applyDistortionFxPreset (int index)
{
    const int slot = beginFxPreset (distortion, index, lastDistortionPresetIndex);
    const auto& p = rsq::editor::distortionFxPresets[(size_t) lastDistortionPresetIndex];

    const float type = clampedIndex (p.distortionType, 5);
    const float mix = clamp01 (p.mix), drive = clamp01 (p.drive);

    // clang-format off
    const float slotValues[] = {
        mix, drive, clamp01 (p.tone), clamp01 (p.postGain),
        clamp01 (p.eqFreq), clamp01 (p.eqAmount), (type + 1.0f) / 6.0f, 0.0f /* oversampling off */,
    };
    // The group gets plain units: tone -1..+1, post gain ±12 dB, EQ frequency 180 × 60^x Hz (0.5
    // gives about 1394 Hz) and boost ±9 dB. Oversampling is off in both the slot and the group,
    // and the slot mix is held to 0..0.84.
    const FxGroupWrite groupWrites[] = {
        { "dist_type",         type },
        { "dist_mix",          mix },
        { "dist_drive",        drive },
        { "dist_tone",         p.tone * 2.0f - 1.0f },
        { "dist_post_gain",    p.postGain * 24.0f - 12.0f },
        { "dist_eq_freq",      180.0f * std::pow (60.0f, p.eqFreq) },
        { "dist_eq_boost",     p.eqAmount * 18.0f - 9.0f },
        { "dist_oversampling", 0.0f },
    };
    // clang-format on
    writeFxPreset (slot, std::clamp (p.slotMix, 0.0f, 0.84f), slotValues, groupWrites);

    updateFxEditorList();
    refreshDisplays();
    showFxPresetStatus ("Distortion", p.name);
}
