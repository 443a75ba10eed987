/*
 * Brings a preset to common voice rules. It sets fixed keyboard and pitch-bend values, floors the
 * envelope attacks, works out the CPU class and recommended polyphony, and caps levels, drives and
 * effect sends. The preset is first sorted into overlapping classes from its category and type
 * strings; the class steps then run in a fixed order, each capping what the step before left. A
 * cap only lowers an existing value, but an id missing from the map is written as min(fallback,
 * cap), which is 0 for the cap tables.
 */
#include "presets/factory/CommonVoiceSettings.h"

#include "presets/factory/Adjusters.h"
#include "presets/factory/FactoryChoiceLists.h"
#include "presets/factory/SectionWriters.h"

#include <algorithm>
#include <cmath>

namespace rsq::presets
{
namespace
{
struct VoiceClasses
{
    bool is808 = false;
    bool reese = false;
    bool bass = false;
    bool lead = false;
    bool pluck = false;
    bool pad = false;
    bool atmosphere = false;
    bool arp = false;
};

// Classes overlap: an 808 or Reese is also bass. The type tests are case-sensitive substring
// checks, so a type "808 Lead" counts as both bass and lead.
VoiceClasses classify (const PresetRecord& record)
{
    const auto& c = record.category;
    const auto& t = record.type;
    VoiceClasses k;
    k.is808 = c == "808 Bass" || c == "Deep 808" || t.contains ("808");
    k.reese = c == "Reese Bass" || t.contains ("Reese");
    k.bass = k.is808 || k.reese || c == "Bass" || t.contains ("Bass");
    k.lead = c == "Lead" || c == "Leads" || t.contains ("Lead");
    k.pluck = c == "Pluck" || c == "Plucks" || t.contains ("Pluck");
    k.pad = c == "Pad" || c == "Pads" || t.contains ("Pad");
    k.atmosphere = c == "Atmos / FX" || c == "Atmospheres" || c == "Textures";
    k.arp = c == "Arp / Sequence" || c == "Arps" || c == "Sequences";
    return k;
}

// A cap whose value depends on which of two kinds of the class the preset is.
struct ClassCap
{
    const char* id;
    float first;
    float second;
};

struct Cap
{
    const char* id;
    float cap;
};

// clang-format off
// Every preset: keeps drive, feedback and modulation where no patch can run away.
constexpr Cap globalCaps[] = {
    { "filter_resonance",     0.48f },
    { "filter_drive",         0.34f },
    { "insert_mix",           0.24f },
    { "dist_mix",             0.24f },
    { "dist_drive",           0.42f },
    { "dist_oversampling",    1.0f },   // "2x"
    { "mbsat_mix",            0.22f },
    { "mbsat_global_drive",   0.28f },
    { "mbsat_quality",        1.0f },   // "Normal"
    { "chorus_voices",        3.0f },   // "4 Voices"
    { "delay_feedback_l",     0.42f },
    { "delay_feedback_r",     0.42f },
    { "delay_saturate",       0.18f },
    { "delay_mod_amount",     0.18f },
    { "delay_cross_feedback", 0.2f },
    { "reverb_feedback",      0.42f },
    { "reverb_modulate",      0.18f },
};

// Bass: Reese / other bass. A bass stays narrow and clean; a Reese keeps some width.
constexpr ClassCap bassCaps[] = {
    { "oscA_stereo_spread", 0.42f, 0.1f },
    { "oscB_stereo_spread", 0.44f, 0.16f },
    { "oscC_stereo_spread", 0.08f, 0.08f },
    { "filter_resonance",   0.34f, 0.24f },
    { "filter_drive",       0.26f, 0.2f },
    { "dist_mix",           0.18f, 0.12f },
    { "dist_drive",         0.34f, 0.24f },
    { "mbsat_mix",          0.16f, 0.1f },
};

// Pluck, lead or arp: lead / the others.
constexpr ClassCap pluckLeadArpCaps[] = {
    { "delay_mix_l",      0.24f, 0.22f },
    { "delay_mix_r",      0.24f, 0.22f },
    { "delay_feedback_l", 0.36f, 0.36f },
    { "delay_feedback_r", 0.36f, 0.36f },
    { "reverb_mix",       0.24f, 0.22f },
    { "reverb_decay",     3.8f,  3.0f },
    { "reverb_feedback",  0.36f, 0.36f },
    { "fx1_mix",          0.7f,  0.7f },
    { "fx2_mix",          0.68f, 0.68f },
};

// Pad: layered oscillators must leave headroom.
constexpr Cap padCaps[] = {
    { "oscA_level",         0.3f },
    { "oscB_level",         0.22f },
    { "oscC_level",         0.1f },
    { "global_master_gain", 0.56f },
    { "gain",               0.78f },
};

// Pad or atmosphere: atmosphere / pad.
constexpr ClassCap padAtmosphereCaps[] = {
    { "delay_mix_l",      0.22f, 0.22f },
    { "delay_mix_r",      0.22f, 0.22f },
    { "delay_feedback_l", 0.34f, 0.34f },
    { "delay_feedback_r", 0.34f, 0.34f },
    { "reverb_mix",       0.34f, 0.26f },
    { "reverb_decay",     5.2f,  3.8f },
    { "reverb_feedback",  0.4f,  0.4f },
    { "chorus_mix",       0.24f, 0.18f },
    { "fx1_mix",          0.68f, 0.68f },
    { "fx2_mix",          0.72f, 0.72f },
};
// clang-format on

template <size_t N>
void applyCaps (PresetRecord& record, const Cap (&caps)[N])
{
    // capParameter's fallback defaults to 0, so any row id the map lacks is created at 0.
    for (const auto& row : caps)
        capParameter (record, row.id, row.cap);
}

template <size_t N>
void applyCaps (PresetRecord& record, const ClassCap (&caps)[N], bool first)
{
    // first selects the first column; callers pass the class named first in the table's comment,
    // e.g. k.reese for bassCaps.
    for (const auto& row : caps)
        capParameter (record, row.id, first ? row.first : row.second);
}

// Filter models whose voices cost the most to run.
bool isHeavyFilterModel (int model)
{
    return model == 3 || model == 5 || model == 7 || model == 18 || model == 19;
}

// Round to nearest with halves to even, as the stored model and voice numbers are read.
int roundedParameter (const PresetRecord& record, const char* id, float fallback)
{
    // For example, a stored 2.5 reads as 2 and 3.5 reads as 4.
    return (int) std::nearbyint (record.parameterOr (id, fallback));
}

void applyFixedVoiceSettings (PresetRecord& record)
{
    setChoiceParameter (record, "cpu_quality", factoryChoiceLists().cpuQualities, "Rich");
    record.setParameter ("voice_legato", 0.0f);
    record.setParameter ("voice_legato_time", 0.08f);
    record.setParameter ("key_range_low", 0.0f);
    record.setParameter ("key_range_high", 127.0f);
    record.setParameter ("key_offset", 0.0f);
    record.setParameter ("pitchbend_down", 2.0f);
    record.setParameter ("pitchbend_up", 2.0f);
}

void applyAttackFloors (PresetRecord& record)
{
    // Attacks below 0.004 rise to 0.004; an absent attack is written as 0.005.
    for (const auto* id : { "envA_attack", "envB_attack", "envC_attack", "envD_attack" })
        floorParameter (record, id, 0.004f, 0.005f);
}

void setCpuClass (PresetRecord& record)
{
    // The fallbacks count an absent model as 5, which is in the heavy list, and an absent
    // polyphony as 8.
    const auto model1 = roundedParameter (record, "filter_type", 5.0f);
    const auto model2 = roundedParameter (record, "filter2_type", 5.0f);
    const auto polyphony = roundedParameter (record, "voice_polyphony", 8.0f);
    const auto secondFilterOn = record.parameterOr ("filter2_enabled", 0.0f) >= 0.5f;

    // The second filter counts only when filter2_enabled is at least 0.5. For example, model 18
    // with polyphony 6 gives class 1, and a light model gives 0 whatever the polyphony.
    if (isHeavyFilterModel (model1) || (secondFilterOn && isHeavyFilterModel (model2)))
        record.cpu_class = polyphony >= 8 ? 2 : 1; // "Rich" / "Normal"
    else
        record.cpu_class = 0; // "Lite"
}

void setRecommendedPolyphony (PresetRecord& record, const VoiceClasses& k)
{
    // The first matching class wins, so a bass that is also a lead gets 1. Only presets outside
    // these classes use their own polyphony, clamped to 1–16 (24 becomes 16, absent becomes 8).
    if (k.bass)
        record.recommended_polyphony = 1;
    else if (k.lead)
        record.recommended_polyphony = 4;
    else if (k.pad || k.atmosphere)
        record.recommended_polyphony = 6;
    else
        record.recommended_polyphony = std::clamp (roundedParameter (record, "voice_polyphony", 8.0f), 1, 16);
}

void applyGlobalLimits (PresetRecord& record)
{
    // An absent gain starts at the low bound, so both ids always end in range; e.g. a master gain
    // of 0.75 becomes 0.68.
    clampParameter (record, "global_master_gain", 0.46f, 0.68f);
    clampParameter (record, "gain", 0.55f, 0.86f);
    applyCaps (record, globalCaps);
}

void applyBassLimits (PresetRecord& record, const VoiceClasses& k)
{
    // This runs after the global caps, so the tighter bass column wins: a resonance of 0.5 ends at
    // 0.48 globally, then at 0.34 for a Reese or 0.24 for other bass.
    applyCaps (record, bassCaps, k.reese);
    // An 808 gets a cutoff floor of 520 and any other bass 240; an absent cutoff is set to that
    // floor.
    raiseCutoffTo (record, k.is808 ? 520.0f : 240.0f);

    if (k.reese)
    {
        // A Reese keeps tiny sends instead of none, and it keeps its effect slots.
        capParameter (record, "reverb_mix", 0.018f);
        capParameter (record, "delay_mix_l", 0.02f);
        capParameter (record, "delay_mix_r", 0.018f);
        return;
    }
    // A plain bass stays dry: no sends and no delay or reverb slot.
    for (const auto* id : { "reverb_mix", "delay_mix_l", "delay_mix_r" })
        record.setParameter (id, 0.0f);
    clearFxSlot (record, 1);
    clearFxSlot (record, 2);
}

void apply808Settings (PresetRecord& record)
{
    // An 808 is a pitched sine kick: one octave down, every cycle starting at phase zero.
    for (const auto* prefix : { "oscA", "oscB", "oscC" })
    {
        const juce::String p (prefix);
        record.setParameter (p + "_semi", -12.0f);
        record.setParameter (p + "_phase", 0.0f);
        record.setParameter (p + "_random_phase", 0.0f);
    }
    // These floors are above the general 0.004 attack floor; an absent attack is created at the
    // floor itself.
    floorParameter (record, "envA_attack", 0.018f, 0.018f);
    floorParameter (record, "envB_attack", 0.008f, 0.008f);
    floorParameter (record, "envC_attack", 0.018f, 0.018f);
    // Every 808 is also bass, so applyBassLimits has already set the cutoff to at least 520 by
    // this point.
    floorParameter (record, "filter_cutoff", 520.0f, 620.0f);
    // Caps filter_env_amount at 0.14; an absent value becomes 0.08.
    capParameter (record, "filter_env_amount", 0.14f, 0.08f);
    floorParameter (record, "filter_treble", -0.08f, -0.08f);
    // Unlike the Reese path, both sends and both delay feedbacks go to 0 here.
    for (const auto* id : { "reverb_mix", "delay_mix_l", "delay_mix_r", "delay_feedback_l", "delay_feedback_r" })
        record.setParameter (id, 0.0f);
    clearFxSlot (record, 1);
    clearFxSlot (record, 2);
}
} // namespace

void applyCommonVoiceSettings (PresetRecord& record)
{
    // Classification reads only category and type, so the writes before it do not affect it.
    // setCpuClass and the polyphony step read the record before any limits run.
    applyFixedVoiceSettings (record);
    applyAttackFloors (record);
    const auto k = classify (record);
    setCpuClass (record);
    setRecommendedPolyphony (record, k);
    applyGlobalLimits (record);

    // Each class step works on what the one before left.
    if (k.bass)
        applyBassLimits (record, k);
    // A pluck that is also a lead takes the lead column.
    if (k.pluck || k.lead || k.arp)
        applyCaps (record, pluckLeadArpCaps, k.lead);
    // Pad caps run after the global clamp, so a pad's master gain ends between 0.46 and 0.56.
    if (k.pad)
        applyCaps (record, padCaps);
    // ! k.pad picks the atmosphere column only when the preset is not also a pad. For example,
    // reverb_decay is capped at 5.2 for an atmosphere and at 3.8 for a pad, including a pad that
    // is also an atmosphere.
    if (k.pad || k.atmosphere)
        applyCaps (record, padAtmosphereCaps, ! k.pad);
    // This runs last, so the 808 rules override what the earlier class steps left, such as the
    // semitone and phase values and the delay feedbacks, which are set to zero.
    if (k.is808)
        apply808Settings (record);
}
} // namespace rsq::presets
