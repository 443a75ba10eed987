/*
 * Builds the Init preset. initPresetRecipe supplies the recipe text and flags, and makeInitPreset
 * starts from buildBasePreset with that recipe and then overwrites section after section. The
 * result is a record where only oscillator A is enabled, filters and insert are set to None, and
 * effects and modulation are off. The two helpers in the anonymous namespace clear the six effect
 * slots and the twelve modulation routes. Later writes override earlier ones, so the master gain,
 * category choice, index and description written at the end are the values the record keeps.
 */
#include "presets/factory/InitPreset.h"

#include "presets/factory/CommonVoiceSettings.h"
#include "presets/factory/EffectRecipes.h"
#include "presets/factory/FactoryChoiceLists.h"
#include "presets/factory/FamilyRecipes.h"
#include "presets/factory/SectionWriters.h"
#include "processor/ParameterSpec.h"

namespace rsq::presets
{
namespace
{
// Every slot is disabled with type None, mix 0 and all 16 parameters at 0, while _to_master is
// written as 1. The listed delay, reverb, chorus, distortion, saturation and eq output values are
// then zeroed, and the delay saturation choice is set to Soft Tape.
void silenceEffects (PresetRecord& record)
{
    const auto& lists = factoryChoiceLists();
    for (int slot = 1; slot <= 6; ++slot)
    {
        record.setParameter (fxSlotId (slot, "_enabled"), 0.0f);
        setChoiceParameter (record, fxSlotId (slot, "_type"), lists.fxTypes, "None");
        record.setParameter (fxSlotId (slot, "_mix"), 0.0f);
        record.setParameter (fxSlotId (slot, "_to_master"), 1.0f);
        for (int p = 1; p <= 16; ++p)
            record.setParameter (fxSlotId (slot, "_param_") + params::twoDigitIndex (p), 0.0f);
    }
    for (const auto* id : { "delay_mix_l", "delay_mix_r", "delay_feedback_l", "delay_feedback_r", "delay_cross_feedback",
                            "delay_saturate", "reverb_mix", "chorus_mix", "dist_mix", "dist_drive", "mbsat_mix",
                            "mbsat_global_drive", "eq_output_gain" })
        record.setParameter (id, 0.0f);
    setChoiceParameter (record, "delay_saturation_type", lists.delaySaturations, "Soft Tape");
}

// Each of the 12 routes is disabled with source and target None, amount and curve 0, and _bipolar
// written as 1.
void silenceModulation (PresetRecord& record)
{
    const auto& lists = factoryChoiceLists();
    for (int route = 1; route <= 12; ++route)
    {
        record.setParameter (modRouteId (route, "_enabled"), 0.0f);
        setChoiceParameter (record, modRouteId (route, "_source"), lists.modSources, "None");
        setChoiceParameter (record, modRouteId (route, "_target"), lists.modTargets, "None");
        record.setParameter (modRouteId (route, "_amount"), 0.0f);
        record.setParameter (modRouteId (route, "_curve"), 0.0f);
        record.setParameter (modRouteId (route, "_bipolar"), 1.0f);
    }
}
} // namespace

// Family and variant are 0 and wet is false. makeInitPreset replaces the record's description at
// its end, so the text written here is not the one the record keeps.
FactoryPresetRecipe initPresetRecipe()
{
    FactoryPresetRecipe recipe;
    recipe.category = "Init";
    recipe.name = "Init Basic Saw Qel";
    recipe.type = "Init";
    recipe.character = "neutral / basic saw";
    recipe.bpm_sync = false;
    recipe.description = "Init: OSC A Basic Saw with Filter 1/2 set to None, no modulation, and no FX.";
    recipe.family = 0;
    recipe.variant = 0;
    recipe.wet = false;
    return recipe;
}

PresetRecord makeInitPreset (int presetIndex)
{
    const auto& lists = factoryChoiceLists();
    // buildBasePreset lays down the base record from the recipe, and every write after it
    // overrides that base.
    auto record = buildBasePreset (initPresetRecipe(), presetIndex);

    // clang-format off
    writeOscillator (record, "oscA", true,  2, 0, 0, 0.72f, 1, 0, 0, 0, "None", 0, 0);
    // Oscillators B and C are written disabled with level 0.
    writeOscillator (record, "oscB", false, 0, 0, 0, 0.0f,  1, 0, 0, 0, "None", 0, 0);
    writeOscillator (record, "oscC", false, 0, 0, 0, 0.0f,  1, 0, 0, 0, "None", 0, 0);
    // clang-format on
    for (const auto* id : { "oscA_phase", "oscB_phase", "oscC_phase", "oscA_random_phase", "oscB_random_phase",
                            "oscC_random_phase" })
        record.setParameter (id, 0.0f);

    // The reverb is written with mix 0, and its remaining settings are then fixed one by one.
    writeReverb (record, 0, 3.2f, "Hall", 150, 9500);
    record.setParameter ("reverb_predelay", 0.012f);
    record.setParameter ("reverb_feedback", 0.0f);
    record.setParameter ("reverb_early_late", 0.5f);
    record.setParameter ("reverb_damp", 0.5f);
    record.setParameter ("reverb_modulate", 0.0f);

    for (const auto* id : { "oscA_balance", "oscB_balance", "oscC_balance" })
        record.setParameter (id, 0.0f);

    // Both filters get the same treatment: disabled, model None, cutoff 20000, and resonance,
    // drive, treble, envelope amount and keyfollow at 0.
    for (const juce::String prefix : { "filter", "filter2" })
    {
        record.setParameter (prefix + "_enabled", 0.0f);
        setChoiceParameter (record, prefix + "_type", lists.filterModels, "None");
        record.setParameter (prefix + "_cutoff", 20000.0f);
        for (const auto* suffix : { "_resonance", "_drive", "_treble", "_env_amount", "_keyfollow" })
            record.setParameter (prefix + suffix, 0.0f);
    }

    record.setParameter ("insert_enabled", 0.0f);
    setChoiceParameter (record, "insert_type", lists.insertTypes, "None");
    record.setParameter ("insert_mix", 0.0f);
    for (int p = 1; p <= 8; ++p)
        record.setParameter ("insert_param_" + juce::String (p), 0.0f);

    // silenceEffects runs after writeReverb, so reverb_mix is 0 from both calls.
    silenceEffects (record);

    writeEnvelope (record, "envA", 0.004f, 0.1f, 0.86f, 0.08f, 0, 1, 0.45f);
    // envB, envC and envD share one setting that differs from envA's.
    for (const auto* prefix : { "envB", "envC", "envD" })
        writeEnvelope (record, prefix, 0.004f, 0.12f, 0, 0.1f, 0, 0, 0);

    // All four LFOs are written the same way, but only lfoA then has its delay, phases and bends
    // zeroed.
    for (const auto* prefix : { "lfoA", "lfoB", "lfoC", "lfoD" })
        writeLfo (record, prefix, false, "Sine", "Sine", "1/4", 0, 0, 1, 0);
    for (const auto* id : { "lfoA_delay", "lfoA_phase_a", "lfoA_phase_b", "lfoA_bend_a", "lfoA_bend_b" })
        record.setParameter (id, 0.0f);

    for (const auto* id : { "seqA_enabled", "seqB_enabled", "seqC_enabled", "seqD_enabled", "arp_enabled" })
        record.setParameter (id, 0.0f);

    silenceModulation (record);

    writeGlobalSettings (record, 0, 127, 0.68f, 2);
    record.setParameter ("voice_polyphony", 16.0f);
    record.setParameter ("voice_mono", 0.0f);
    record.setParameter ("voice_legato", 0.0f);

    // applyCommonVoiceSettings runs before the final writes, so the 0.8 master gain and the Init
    // category below override anything it sets.
    applyCommonVoiceSettings (record);
    record.setParameter ("global_master_gain", 0.8f);
    setChoiceParameter (record, "preset_category", lists.presetCategories, "Init");
    record.setParameter ("preset_index", (float) presetIndex);
    // Overwrites whatever description the record held before.
    record.description = "Init: OSC A Basic Saw, one oscillator voice, Filter 1/2 set to None, insert/FX/modulation off.";
    return record;
}
} // namespace rsq::presets
