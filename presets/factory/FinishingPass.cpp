/*
 * Finishes a factory preset record in place. finalizeFactoryPreset sorts the record into
 * overlapping classes from its category, type and name. It then applies class-wide gain windows
 * and caps on sends and on delay or reverb slots. Next it runs name-matched tables that rewrite
 * oscillators, filter and effects for single presets, and it ends with output trims and a fixed
 * master gain. The steps share nothing but the record, and their order is the rule: a later step
 * overwrites or caps what an earlier one wrote for the same name, so moving a step changes the
 * final sound.
 */
#include "presets/factory/FinishingPass.h"

#include "presets/factory/Adjusters.h"
#include "presets/factory/EffectRecipes.h"
#include "presets/factory/GainStaging.h"
#include "presets/factory/RecipeHelpers.h"
#include "processor/ParameterSpec.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace rsq::presets
{
namespace
{
// Positions in the effect type list.
enum SlotType
{
    // Only the type numbers this pass tests are named. A slot with any other number, or with no
    // type parameter (read as 0), matches none of them and is skipped by every type check below.
    dualDelay = 1,
    reverb = 2,
    equalizer = 3,
    saturator = 4,
    distortion = 5,
    qelChorus = 6,
    hyperDimension = 8,
};

// Rounds the stored fx<slot>_type to the nearest whole number, so a stored 1.9999 still reads as
// the dual delay; an absent type reads as 0.
int slotType (const PresetRecord& record, int slot)
{
    return (int) std::lround (record.parameterOr (fxSlotId (slot, "_type"), 0.0f));
}

// The flags are not exclusive: one record can be lead and pluck at once, is808 always implies
// bass, and superSawLead always implies lead. Each caller picks one class by its own order of
// checks.
struct FinishClasses
{
    bool lead = false, superSawLead = false, pluck = false, pad = false, atmosphere = false, is808 = false, bass = false;
};

// Category matches are exact; type and name matches are case-sensitive substrings. Example:
// category "Synth", type "Pluck Lead", name "Glass" sets lead (the type contains "Lead") and pluck
// (the type contains "Pluck"), and no other flag.
FinishClasses classify (const PresetRecord& record)
{
    const auto& c = record.category;
    const auto& t = record.type;
    const auto& n = record.name;
    FinishClasses k;
    k.lead = c == "Lead" || t.contains ("Lead");
    k.superSawLead = k.lead && n.contains ("SuperSaw");
    k.pluck = c == "Pluck" || c == "Stab / Chord Hit" || t.contains ("Pluck");
    k.pad = c == "Pad" || t.contains ("Pad");
    k.atmosphere = c == "Atmos / FX" || c == "Atmospheres" || c == "Textures";
    k.is808 = c == "808 Bass" || t.contains ("808") || n.contains ("808");
    k.bass = c == "Bass" || c == "Reese Bass" || k.is808 || t.contains ("Bass");
    return k;
}

// True when any listed part occurs anywhere in text; an empty list gives false.
bool containsAny (const juce::String& text, std::initializer_list<const char*> parts)
{
    return std::any_of (parts.begin(), parts.end(), [&text] (const char* part) { return text.contains (part); });
}

// Exact whole-string equality, so "Prism Dot Pluck" matches only itself, while containsAny would
// also match a longer name that holds it.
bool isAnyOf (const juce::String& text, std::initializer_list<const char*> names)
{
    return std::any_of (names.begin(), names.end(), [&text] (const char* name) { return text == name; });
}

// Writer shorthands of the voicing tables.
void filter (PresetRecord& r, const char* model, float cutoff, float resonance, float drive)
{
    setFilterModel (r, model);
    r.setParameter ("filter_cutoff", cutoff);
    r.setParameter ("filter_resonance", resonance);
    r.setParameter ("filter_drive", drive);
}

void levels (PresetRecord& r, float a, float b, float c)
{
    r.setParameter ("oscA_level", a);
    r.setParameter ("oscB_level", b);
    r.setParameter ("oscC_level", c);
}

// Writes only oscillators A and B; oscillator C's spread keeps whatever it had.
void spreads (PresetRecord& r, float a, float b)
{
    r.setParameter ("oscA_stereo_spread", a);
    r.setParameter ("oscB_stereo_spread", b);
}

// Zeroes the numbered parameters of each listed slot; the slot's type is not written here.
void clearSlots (PresetRecord& r, std::initializer_list<int> slots)
{
    for (const auto slot : slots)
        clearFxSlotParameters (r, slot);
}

// A name and a plain function pointer; the tables fill apply with capture-free lambdas, which
// convert to it.
struct NamedRule
{
    const char* name;
    void (*apply) (PresetRecord&);
};

// Compares the whole name, runs only the first matching rule and stops; with no match the record
// is untouched. No table lists a name twice, so the order inside a table does not change the
// result.
void applyNamed (PresetRecord& record, std::initializer_list<NamedRule> rules)
{
    for (const auto& rule : rules)
    {
        if (record.name == rule.name)
        {
            rule.apply (record);
            return;
        }
    }
}

// Picks one branch by priority (super-saw lead, then lead, then pluck, then bass), so a lead that
// is also a pluck gets only the lead arguments. The bass branch leaves oscillator C and the filter
// alone, and an 808 gets higher window arguments for A (0.78..0.98 against 0.6..0.9) and lower
// ones for B. Pads and atmospheres that match no branch are left unchanged.
void applyClassGains (PresetRecord& r, const FinishClasses& k)
{
    if (k.superSawLead)
    {
        clampParameter (r, "gain", 0.98f, 1.0f, 0.92f);
        scaleOscillatorLevel (r, "oscA", 1.08f, 0.7f, 0.92f);
        scaleOscillatorLevel (r, "oscB", 1.08f, 0.56f, 0.84f);
        scaleOscillatorLevel (r, "oscC", 1.04f, 0.08f, 0.18f);
        clampParameter (r, "filter_cutoff", 8800, 17800, 9400);
        clampParameter (r, "filter_treble", 0.1f, 0.3f, 0.1f);
    }
    else if (k.lead)
    {
        clampParameter (r, "gain", 0.96f, 1.0f, 0.9f);
        scaleOscillatorLevel (r, "oscA", 1.08f, 0.62f, 0.86f);
        scaleOscillatorLevel (r, "oscB", 1.06f, 0.42f, 0.74f);
        scaleOscillatorLevel (r, "oscC", 1.04f, 0.09f, 0.22f);
        clampParameter (r, "filter_cutoff", 7200, 17200, 7600);
    }
    else if (k.pluck)
    {
        clampParameter (r, "gain", 0.96f, 1.0f, 0.88f);
        scaleOscillatorLevel (r, "oscA", 1.1f, 0.58f, 0.84f);
        scaleOscillatorLevel (r, "oscB", 1.08f, 0.24f, 0.58f);
        scaleOscillatorLevel (r, "oscC", 1.04f, 0.05f, 0.14f);
        clampParameter (r, "filter_cutoff", 5200, 18000, 5600);
        clampParameter (r, "envA_level", 0.94f, 1.0f, 0.92f);
    }
    else if (k.bass)
    {
        clampParameter (r, "gain", 0.9f, 1.0f, 0.88f);
        scaleOscillatorLevel (r, "oscA", 1.02f, k.is808 ? 0.78f : 0.6f, k.is808 ? 0.98f : 0.9f);
        scaleOscillatorLevel (r, "oscB", 1.02f, k.is808 ? 0.2f : 0.32f, k.is808 ? 0.58f : 0.7f);
    }
}

void capSends (PresetRecord& r, const FinishClasses& k)
{
    // The ternaries read in priority order. An atmosphere that is also a lead takes 0.28 for
    // reverb but 0.24 for the left delay, because the delay chains do not test atmosphere or pad.
    const auto u = k.atmosphere ? 0.28f : k.pad ? 0.24f : k.lead ? 0.22f : k.pluck ? 0.18f : 0.2f;
    const auto t = k.lead ? 0.24f : k.pluck ? 0.2f : 0.22f;
    const auto o = k.lead ? 0.23f : k.pluck ? 0.19f : 0.21f;
    // Every class value here is at least 0.18, 0.2 and 0.19 respectively, so the second arguments
    // come out as 0.18, 0.16 and 0.15 for every class.
    capParameter (r, "reverb_mix", u, std::min (u, 0.18f));
    capParameter (r, "delay_mix_l", t, std::min (t, 0.16f));
    capParameter (r, "delay_mix_r", o, std::min (o, 0.15f));
}

// Lead names are matched as substrings, row by row; the first matching row wins and returns, so a
// lead that is also a pluck skips the pluck trims. A lead with no matching row falls through to
// the pluck names if it is also a pluck; any other record is left as it is.
void applyLevelTrims (PresetRecord& r, const FinishClasses& k)
{
    const auto& n = r.name;
    // a scales the oscillator levels; b and c are passed on as the equaliser and saturator output
    // arguments of trimLevelsWithEqualizer.
    struct Trim
    {
        std::initializer_list<const char*> names;
        float a, b, c;
    };
    // clang-format off
    const Trim leadTrims[] = {
        { { "Aurora SuperSaw Bloom" },                         1.68f, 6.0f, 5.0f },
        { { "Lunar SuperSaw Stack", "Vapor SuperSaw Festival" }, 1.48f, 5.0f, 4.4f },
        { { "Ruvona SuperSaw Lift", "Prism SuperSaw Rush" },     1.36f, 4.2f, 3.8f },
        { { "Glassline Trance Lead", "Ember Solo Lead" },        1.28f, 3.0f, 3.2f },
        { { "Ion Pulse Lead" },                                  1.28f, 3.0f, 3.0f },
        { { "Azure SuperSaw Crown", "Chrome SuperSaw Edge" },    1.18f, 2.0f, 2.2f },
    };
    // clang-format on
    if (k.lead)
        for (const auto& trim : leadTrims)
            if (containsAny (n, trim.names))
            {
                // k.pluck is passed through, so a lead that is also a pluck gets the pluck windows
                // for its levels.
                trimLevelsWithEqualizer (r, k.pluck, trim.a, trim.b, trim.c);
                return;
            }

    if (! k.pluck)
        return;
    // Trims first, then overwrites. The levels become 1.0, 0.8 and 0.24 whatever the scaling gave,
    // eq_output_gain is set to 5.0 over the clamp, and fx6_mix 0.72 replaces the 0.82 that the
    // trim wrote.
    if (n.contains ("Vapor Rhythm Pluck"))
    {
        trimLevelsWithEqualizer (r, true, 2.05f, 6.0f, 5.2f);
        levels (r, 1.0f, 0.8f, 0.24f);
        clampParameter (r, "filter_cutoff", 9000, 18000, 9000);
        clampParameter (r, "filter_drive", 0.22f, 0.34f, 0.22f);
        clampParameter (r, "filter_treble", 0.2f, 0.34f, 0.2f);
        r.setParameter ("eq_output_gain", 5.0f);
        r.setParameter ("fx6_mix", 0.72f);
    }
    else if (n.contains ("Prism Dot Pluck"))
        trimLevelsWithEqualizer (r, true, 1.72f, 5.4f, 4.8f);
    else if (containsAny (n, { "Night Glass Pluck", "Halo Snap Pluck", "Chrome Festival Stab", "Ion Gate Stab" }))
        trimLevelsWithEqualizer (r, true, 1.38f, 3.4f, 3.2f);
}

// clang-format off
void applyFirstVoicings (PresetRecord& record)
{
    // Full rewrites of five named presets. They run after the class trims, so their explicit
    // levels, filter and effect values replace the trimmed ones. Azure SuperSaw Crown and Vapor
    // SuperSaw Festival are written again by the second voicings, which win wherever the two
    // tables overlap.
    applyNamed (record, {
        { "Azure SuperSaw Crown", [] (PresetRecord& r) {
            writeOscillator (r, "oscA", true, 6, 0, -3, 0.62f, 7, 0.18f, 0.76f, 0.2f, "Soft Drive", 0.1f, 0.04f);
            writeOscillator (r, "oscB", true, 7, 12, 5, 0.3f, 5, 0.13f, 0.58f, 0.15f, "Phase Bend", 0.08f, 0.04f);
            writeOscillator (r, "oscC", true, 15, 12, 0, 0.09f, 1, 0, 0.12f, 0.44f, "None", 0, 0);
            r.setParameter ("gain", 1.0f);
            filter (r, "MG Ladder 24", 16400, 0.05f, 0.07f);
            writeDualDelay (r, 0.18f, 0.31f, "1/4", "1/8", true, false);
            writeReverb (r, 0.18f, 4.2f, "Hall", 260, 12200);
            writeChorus (r, 0.14f, 0.3f, 6);
            writeDistortion (r, 0, 0, "Warm Tape", -0.08f);
            writeSaturator (r, 0.035f, 0.02f, 0.06f, 0.12f, 0.05f);
            writeEqualizer (r, -0.35f, 0.45f, 1.2f, -0.35f);
            clearSlots (r, { 1, 2, 4 });
        } },
        { "Chrome SuperSaw Edge", [] (PresetRecord& r) {
            writeOscillator (r, "oscA", true, 7, 0, -8, 0.58f, 6, 0.24f, 0.42f, 0.26f, "Phase Bend", 0.18f, 0.06f);
            writeOscillator (r, "oscB", true, 6, 0, 9, 0.36f, 4, 0.18f, 0.3f, 0.2f, "Soft Drive", 0.16f, 0.04f);
            writeOscillator (r, "oscC", true, 15, 0, -3, 0.1f, 1, 0, 0.08f, 0.32f, "None", 0, 0);
            filter (r, "MG Ladder 18", 8800, 0.12f, 0.24f);
            writeDualDelay (r, 0.11f, 0.24f, "1/8", "1/4", false, true);
            writeReverb (r, 0.075f, 1.55f, "Plate", 220, 9800);
            writeChorus (r, 0.035f, 0.16f, 4);
            writeDistortion (r, 0.12f, 0.34f, "Warm Tape", -0.12f);
            writeSaturator (r, 0.045f, 0.03f, 0.1f, 0.08f, 0.02f);
            writeEqualizer (r, -0.1f, 1.05f, 0.15f, -0.95f);
            clearSlots (r, { 1, 2, 4 });
        } },
        { "Glassline Trance Lead", [] (PresetRecord& r) {
            writeOscillator (r, "oscA", true, 19, 0, -2, 1.0f, 2, 0.045f, 0.18f, 0.54f, "Pulse Width", 0.1f, 0.06f);
            writeOscillator (r, "oscB", true, 3, 12, 4, 0.72f, 2, 0.05f, 0.16f, 0.22f, "Soft Drive", 0.05f, 0.02f);
            writeOscillator (r, "oscC", true, 15, 0, 0, 0.24f, 1, 0, 0.08f, 0.32f, "None", 0, 0);
            r.setParameter ("gain", 1.0f);
            filter (r, "MG Ladder 12", 12600, 0.1f, 0.14f);
            writeDualDelay (r, 0.18f, 0.28f, "1/8", "1/4", true, false);
            writeReverb (r, 0.08f, 1.75f, "Plate", 260, 11800);
            writeChorus (r, 0.035f, 0.14f, 4);
            writeDistortion (r, 0.035f, 0.12f, "Soft Tube", -0.1f);
            writeSaturator (r, 0.045f, 0, 0.08f, 0.18f, 0.12f);
            writeEqualizer (r, -0.3f, 1.2f, 1.55f, 2.1f);
            clearSlots (r, { 1, 2, 4 });
        } },
        { "Vapor SuperSaw Festival", [] (PresetRecord& r) {
            levels (r, 1.0f, 0.9f, 0.3f);
            r.setParameter ("gain", 1.0f);
            writeDistortion (r, 0.055f, 0.22f, "Warm Tape", -0.12f);
            writeSaturator (r, 0.04f, 0.02f, 0.08f, 0.12f, 0.06f);
            writeReverb (r, 0.13f, 2.4f, "Hall", 240, 11200);
            writeDualDelay (r, 0.2f, 0.3f, "1/8", "1/4", false, false);
            writeChorus (r, 0.1f, 0.24f, 6);
            writeEqualizer (r, -0.2f, 0.9f, 0.8f, 5.3f);
            clearSlots (r, { 1, 2, 4 });
        } },
        { "Ember Solo Lead", [] (PresetRecord& r) {
            // Sets the plain delay, reverb and chorus mixes to 0, then turns slots 1, 2 and 4 to
            // None before clearing them, unlike the other entries, which only clear those slots'
            // numbered parameters. Oscillator C is disabled with level 0.
            writeDualDelay (r, 0, 0, "1/8", "1/4", false, false);
            writeReverb (r, 0, 0.8f, "Room", 160, 11000);
            writeChorus (r, 0, 0.1f, 4);
            for (const auto slot : { 1, 2, 4 })
                setFxSlot (r, slot, "None", 0);
            clearSlots (r, { 1, 2, 4 });
            writeOscillator (r, "oscA", true, 10, 0, -2, 0.94f, 1, 0.01f, 0.04f, 0.18f, "Soft Drive", 0.1f, 0.02f);
            writeOscillator (r, "oscB", true, 3, 0, 6, 0.38f, 1, 0.02f, 0.05f, 0.12f, "Soft Drive", 0.08f, 0.02f);
            writeOscillator (r, "oscC", false, 15, 0, 0, 0, 1, 0, 0, 0, "None", 0, 0);
            filter (r, "MG Ladder 12", 9800, 0.08f, 0.14f);
            writeDistortion (r, 0.025f, 0.16f, "Warm Tape", -0.18f);
            writeSaturator (r, 0.02f, 0.03f, 0.08f, 0.02f, 0);
            r.setParameter ("gain", 1.0f);
            writeEqualizer (r, -0.2f, 0.95f, 0, 0.45f);
        } },
    });
}

// Runs after tame808 and the dry-out, so these writes replace earlier values for their names. Most
// entries end in trimEqualizerGains, which clamps its output argument to -2.5..2.4: Lunar SuperSaw
// Stack's 3.6 is stored as 2.4, while Neon's 2.1 is kept. Aurora and Skyline call writeEqualizer
// instead, so their gain and envelope A level are not reset to 1 here.
void applySecondVoicings (PresetRecord& record)
{
    applyNamed (record, {
        { "Neon SuperSaw Anthem", [] (PresetRecord& r) {
            levels (r, 0.98f, 0.82f, 0.18f);
            spreads (r, 0.72f, 0.56f);
            filter (r, "Pro TPT LP 12", 17600, 0.1f, 0.12f);
            r.setParameter ("filter_treble", 0.22f);
            writeDualDelay (r, 0.16f, 0.28f, "1/8", "1/4", true, false);
            writeReverb (r, 0.085f, 1.55f, "Plate", 200, 12600);
            writeChorus (r, 0.06f, 0.2f, 4);
            trimEqualizerGains (r, 2.1f, 0.9f, 1.1f);
        } },
        { "Azure SuperSaw Crown", [] (PresetRecord& r) {
            levels (r, 0.96f, 0.78f, 0.2f);
            spreads (r, 1.0f, 0.9f);
            filter (r, "MG Ladder 24", 15000, 0.1f, 0.12f);
            r.setParameter ("filter_treble", 0.12f);
            writeDualDelay (r, 0.12f, 0.23f, "1/4", "1/8", false, true);
            writeReverb (r, 0.15f, 3.6f, "Hall", 230, 11600);
            writeChorus (r, 0.16f, 0.34f, 6);
            trimEqualizerGains (r, 1.4f, 0.2f, 0.65f);
        } },
        { "Prism SuperSaw Rush", [] (PresetRecord& r) {
            levels (r, 0.98f, 0.84f, 0.16f);
            spreads (r, 0.46f, 0.32f);
            filter (r, "Pro TPT Peak 12", 11800, 0.26f, 0.22f);
            r.setParameter ("filter_treble", 0.18f);
            writeDualDelay (r, 0.16f, 0.28f, "1/8", "1/4", false, false);
            writeReverb (r, 0.065f, 1.45f, "Plate", 190, 10400);
            writeChorus (r, 0.035f, 0.16f, 4);
            writeDistortion (r, 0.075f, 0.24f, "Warm Tape", -0.24f);
            writeSaturator (r, 0.035f, 0.05f, 0.11f, 0.04f, 0);
            trimEqualizerGains (r, 1.1f, 1.25f, 0.85f);
        } },
        { "Aurora SuperSaw Bloom", [] (PresetRecord& r) {
            levels (r, 0.92f, 0.74f, 0.26f);
            spreads (r, 1.0f, 0.94f);
            filter (r, "Pro TPT Notch 12", 8400, 0.32f, 0.18f);
            r.setParameter ("filter_treble", 0.0f);
            writeDualDelay (r, 0.1f, 0.22f, "1/4", "1/4", true, false);
            writeReverb (r, 0.21f, 5.2f, "Hall", 250, 9000);
            writeChorus (r, 0.28f, 0.48f, 8);
            writeSaturator (r, 0.03f, 0.01f, 0.05f, 0.05f, 0.04f);
            writeEqualizer (r, -0.45f, 0.05f, 0.25f, 1.0f);
        } },
        { "Lunar SuperSaw Stack", [] (PresetRecord& r) {
            levels (r, 1.0f, 0.86f, 0.24f);
            filter (r, "Diode SVF 24", 11800, 0.24f, 0.2f);
            writeDistortion (r, 0.055f, 0.22f, "Warm Tape", -0.1f);
            writeSaturator (r, 0.065f, 0.04f, 0.14f, 0.1f, 0.04f);
            trimEqualizerGains (r, 3.6f, 1.0f, 0.2f);
        } },
        { "Ion Pulse Lead", [] (PresetRecord& r) {
            spreads (r, 0.32f, 0.24f);
            r.setParameter ("filter_cutoff", 10400.0f);
            r.setParameter ("filter_resonance", 0.28f);
            writeDualDelay (r, 0.08f, 0.18f, "1/16", "1/8", false, false);
            writeReverb (r, 0.055f, 1.25f, "Room", 240, 10200);
            writeChorus (r, 0.02f, 0.12f, 4);
            trimEqualizerGains (r, 1.4f, 1.4f, -0.7f);
        } },
        { "Vapor SuperSaw Festival", [] (PresetRecord& r) {
            // Slot mixes 1, 2 and 4 are set directly. applyOutputTrims later caps each one by its
            // slot type with d = 0.48, and applyEqualizerOutputs sets the equaliser output and
            // fx6_mix again.
            r.setParameter ("fx1_mix", 0.48f);
            r.setParameter ("fx2_mix", 0.48f);
            r.setParameter ("fx4_mix", 0.42f);
            filter (r, "Warm TPT LP 12", 12800, 0.18f, 0.16f);
            r.setParameter ("delay_mix_l", 0.16f);
            r.setParameter ("delay_mix_r", 0.15f);
            r.setParameter ("reverb_mix", 0.09f);
            trimEqualizerGains (r, 1.8f, 0.75f, 0.55f);
        } },
        { "Skyline SuperSaw Drive", [] (PresetRecord& r) {
            levels (r, 0.98f, 0.86f, 0.16f);
            spreads (r, 0.46f, 0.34f);
            filter (r, "Diode SVF 24", 8200, 0.34f, 0.3f);
            writeDualDelay (r, 0.09f, 0.2f, "1/8", "1/4", false, false);
            writeReverb (r, 0.055f, 1.35f, "Room", 180, 9000);
            writeChorus (r, 0.03f, 0.12f, 4);
            writeDistortion (r, 0.1f, 0.3f, "Warm Tape", -0.2f);
            writeSaturator (r, 0.035f, 0.04f, 0.09f, 0.05f, 0.01f);
            writeEqualizer (r, -0.2f, 1.2f, -0.25f, 0.6f);
        } },
    });
}

// Pluck names, matched exactly. Flux Acid Pluck's entry writes no delay, reverb or chorus, so the
// dry state left by removeSpaceEffects survives. Entries that write only the oscA and oscB levels
// keep oscillator C as the earlier trims left it.
void applyPluckVoicings (PresetRecord& record)
{
    applyNamed (record, {
        { "Ruvona Delay Pluck", [] (PresetRecord& r) {
            levels (r, 1.0f, 0.66f, 0.16f);
            filter (r, "Warm TPT LP 12", 8800, 0.2f, 0.16f);
            writeDualDelay (r, 0.18f, 0.34f, "1/8", "1/4", false, false);
            writeReverb (r, 0.08f, 1.45f, "Room", 220, 10800);
            trimEqualizerGains (r, 1.6f, 0.9f, 0.3f);
        } },
        { "Prism Dot Pluck", [] (PresetRecord& r) {
            r.setParameter ("oscA_level", 0.86f);
            r.setParameter ("oscB_level", 0.38f);
            setFilterModel (r, "Peak Warm 12");
            r.setParameter ("filter_cutoff", 5200.0f);
            r.setParameter ("filter_resonance", 0.28f);
            writeDualDelay (r, 0.2f, 0.36f, "1/8", "1/4", true, false);
            trimEqualizerGains (r, 1.5f, 1.2f, 0.65f);
        } },
        { "Night Glass Pluck", [] (PresetRecord& r) {
            levels (r, 1.0f, 0.68f, 0.22f);
            filter (r, "Warm TPT Peak 12", 6400, 0.32f, 0.12f);
            writeChorus (r, 0.14f, 0.3f, 6);
            writeReverb (r, 0.11f, 2.2f, "Plate", 260, 12200);
            trimEqualizerGains (r, 1.4f, 0.45f, 1.0f);
        } },
        { "Azure Tape Pluck", [] (PresetRecord& r) {
            r.setParameter ("oscA_level", 0.94f);
            r.setParameter ("oscB_level", 0.48f);
            filter (r, "MG Ladder 12", 6200, 0.18f, 0.2f);
            writeSaturator (r, 0.14f, 0.1f, 0.22f, 0.05f, 0.02f);
            trimEqualizerGains (r, 1.5f, 0.8f, -0.3f);
        } },
        { "Flux Acid Pluck", [] (PresetRecord& r) {
            r.setParameter ("oscA_level", 0.98f);
            r.setParameter ("oscB_level", 0.56f);
            filter (r, "MS20 Lowpass", 6400, 0.32f, 0.22f);
            writeDistortion (r, 0.04f, 0.18f, "Asymmetric Drive", -0.16f);
            trimEqualizerGains (r, 1.4f, 1.0f, -0.5f);
        } },
        { "Crystal House Pluck", [] (PresetRecord& r) {
            levels (r, 1.0f, 0.62f, 0.1f);
            setFilterModel (r, "Warm SVF 6");
            r.setParameter ("filter_cutoff", 7800.0f);
            r.setParameter ("filter_resonance", 0.16f);
            writeDualDelay (r, 0.15f, 0.26f, "1/8", "1/4", false, true);
            writeReverb (r, 0.1f, 1.7f, "Hall", 220, 11600);
            trimEqualizerGains (r, 1.4f, 0.75f, 0.35f);
        } },
    });
}

// Lunar Knock 808 is written after tame808, so its distortion and saturator values are limited
// only by its own output trims, which follow.
void applyBassVoicings (PresetRecord& record)
{
    applyNamed (record, {
        { "Horizon Groove Bass", [] (PresetRecord& r) {
            levels (r, 1.0f, 0.68f, 0.12f);
            filter (r, "MG Ladder 24", 1320, 0.22f, 0.26f);
            writeDistortion (r, 0.13f, 0.34f, "Warm Tape", -0.18f);
            writeSaturator (r, 0.2f, 0.26f, 0.24f, 0.04f, 0);
            trimEqualizerGains (r, 0.8f, 0.6f, -1.6f);
        } },
        { "Lunar Knock 808", [] (PresetRecord& r) {
            r.setParameter ("oscA_level", 1.0f);
            r.setParameter ("oscB_enabled", 1.0f);
            setOscillatorWave (r, "oscB", 8);
            r.setParameter ("oscB_level", 0.76f);
            r.setParameter ("oscB_semi", -12.0f);
            r.setParameter ("oscB_cent", -4.0f);
            r.setParameter ("filter_cutoff", 1650.0f);
            r.setParameter ("filter_resonance", 0.16f);
            r.setParameter ("filter_drive", 0.36f);
            writeDistortion (r, 0.16f, 0.42f, "Soft Tube", -0.24f);
            writeSaturator (r, 0.18f, 0.42f, 0.18f, 0.02f, 0);
            trimEqualizerGains (r, -0.8f, 0.3f, -2.4f);
        } },
    });
}

// Each exact-name group shares one set of caps. This step runs after every voicing table, so it
// limits what they wrote; Horizon and Lunar Knock also cap their distortion and saturator amounts.
// applyEqualizerOutputs follows and sets some values outright, e.g. Neon SuperSaw Anthem's
// eq_output_gain ends at 2.8.
void applyOutputTrims (PresetRecord& r)
{
    const auto& n = r.name;
    if (isAnyOf (n, { "Neon SuperSaw Anthem", "Prism SuperSaw Rush", "Aurora SuperSaw Bloom", "Vapor SuperSaw Festival",
                      "Ion Pulse Lead" }))
        trimFxOutputGains (r, 1.2f, 0.65f, -0.3f, 0.48f);
    else if (isAnyOf (n, { "Ruvona Delay Pluck", "Prism Dot Pluck", "Night Glass Pluck", "Azure Tape Pluck",
                           "Flux Acid Pluck", "Crystal House Pluck" }))
        trimFxOutputGains (r, 0.9f, 0.45f, -0.45f, 0.44f);
    else if (n == "Horizon Groove Bass")
    {
        trimFxOutputGains (r, 0, 0.25f, -0.65f, 0.34f);
        capParameter (r, "dist_mix", 0.095f, 0.09f);
        capParameter (r, "mbsat_mix", 0.11f, 0.1f);
    }
    else if (n == "Lunar Knock 808")
    {
        trimFxOutputGains (r, -1.2f, -0.8f, -1.3f, 0.24f);
        capParameter (r, "dist_mix", 0.055f, 0.052f);
        capParameter (r, "dist_drive", 0.3f, 0.28f);
        capParameter (r, "mbsat_mix", 0.06f, 0.055f);
        capParameter (r, "mbsat_global_drive", 0.1f, 0.095f);
    }
}

// The last name-specific step. Its values are set, not capped, so no earlier step limits them;
// Aurora's levels end at 1.0, 1.0 and 0.34.
void applyEqualizerOutputs (PresetRecord& record)
{
    applyNamed (record, {
        { "Neon SuperSaw Anthem",    [] (PresetRecord& r) { levels (r, 1.0f, 0.9f, 0.2f); r.setParameter ("eq_output_gain", 2.8f); } },
        { "Prism SuperSaw Rush",     [] (PresetRecord& r) { r.setParameter ("eq_output_gain", 3.0f); r.setParameter ("fx6_mix", 0.7f); } },
        { "Aurora SuperSaw Bloom",   [] (PresetRecord& r) { levels (r, 1.0f, 1.0f, 0.34f); r.setParameter ("eq_output_gain", 6.0f);
                                                            r.setParameter ("fx6_mix", 0.68f); } },
        { "Vapor SuperSaw Festival", [] (PresetRecord& r) { r.setParameter ("eq_output_gain", 3.0f); r.setParameter ("fx6_mix", 0.66f); } },
        { "Ruvona Delay Pluck",      [] (PresetRecord& r) { r.setParameter ("eq_output_gain", 4.0f); r.setParameter ("fx6_mix", 0.68f); } },
        { "Night Glass Pluck",       [] (PresetRecord& r) { r.setParameter ("eq_output_gain", 5.2f); r.setParameter ("fx6_mix", 0.7f); } },
    });
}
// clang-format on

// The acid pluck and the stab keys stay completely dry: no delay, reverb, chorus or dimension.
void removeSpaceEffects (PresetRecord& r)
{
    // Zeroes the four plain mixes, then turns every slot of the delay, reverb, chorus or dimension
    // type to None; equaliser, saturator and distortion slots stay.
    for (const auto* id : { "reverb_mix", "delay_mix_l", "delay_mix_r", "chorus_mix" })
        r.setParameter (id, 0.0f);
    for (int slot = 1; slot <= 6; ++slot)
    {
        const auto type = slotType (r, slot);
        if (type == dualDelay || type == reverb || type == qelChorus || type == hyperDimension)
            setFxSlot (r, slot, "None", 0);
    }
}

void tame808 (PresetRecord& r)
{
    // The Ruvona Glide 808 name, matched as a substring, selects the lower limit pair in every cap
    // below. Example: dist_mix takes 0.03 and 0.028 instead of 0.065 and 0.06.
    const auto glide = r.name.contains ("Ruvona Glide 808");
    capParameter (r, "dist_mix", glide ? 0.03f : 0.065f, glide ? 0.028f : 0.06f);
    // The three output gains get the single-limit cap with 0.
    for (const auto* id : { "dist_post_gain", "mbsat_output_gain", "eq_output_gain" })
        capParameter (r, id, 0);
    capParameter (r, "mbsat_mix", glide ? 0.045f : 0.08f, glide ? 0.042f : 0.075f);

    // Only saturator and distortion slots are limited. The third capped id is _param_06 for a
    // saturator and _param_04 for a distortion.
    for (int slot = 1; slot <= 6; ++slot)
    {
        const auto type = slotType (r, slot);
        if (type != saturator && type != distortion)
            continue;
        capParameter (r, fxSlotId (slot, "_mix"), glide ? 0.18f : 0.25f, glide ? 0.16f : 0.23f);
        capParameter (r, fxSlotId (slot, "_param_01"), glide ? 0.16f : 0.23f, glide ? 0.14f : 0.21f);
        capParameter (r, fxSlotId (slot, type == saturator ? "_param_06" : "_param_04"), glide ? 0.24f : 0.31f,
                      glide ? 0.22f : 0.29f);
    }

    // Granite Club 808 then has its distortion and saturator mixes written directly, replacing the
    // caps above for those two ids.
    if (r.name.contains ("Granite Club 808"))
    {
        r.setParameter ("dist_mix", 0.05f);
        capParameter (r, "dist_drive", 0.34f, 0.34f);
        r.setParameter ("mbsat_mix", 0.055f);
        capParameter (r, "mbsat_global_drive", 0.14f, 0.14f);
    }
}
} // namespace

// Works on one slot and leaves every type except dual delay and reverb untouched. For a delay,
// only the lead flag changes the limits. For a reverb, the send value is picked by priority
// (atmosphere 0.32, pad 0.28, lead 0.25, pluck 0.21, else 0.22); each of these is above 0.2, so
// the second argument is 0.2 in every case.
void trimFxSlotMixes (PresetRecord& record, bool lead, bool atmosphere, bool pad, bool pluck, int slot)
{
    const auto type = slotType (record, slot);
    if (type == dualDelay)
    {
        capParameter (record, fxSlotId (slot, "_mix"), lead ? 0.66f : 0.62f, 0.58f);
        capParameter (record, fxSlotId (slot, "_param_01"), lead ? 0.24f : 0.2f, 0.16f);
        capParameter (record, fxSlotId (slot, "_param_05"), lead ? 0.23f : 0.19f, 0.15f);
    }
    else if (type == reverb)
    {
        const auto e = atmosphere || pad ? 0.68f : 0.62f;
        const auto f = atmosphere ? 0.32f : pad ? 0.28f : lead ? 0.25f : pluck ? 0.21f : 0.22f;
        capParameter (record, fxSlotId (slot, "_mix"), e, 0.58f);
        capParameter (record, fxSlotId (slot, "_param_01"), f, std::min (f, 0.2f));
        capParameter (record, fxSlotId (slot, "_param_04"), atmosphere || pad ? 0.42f : 0.36f, 0.3f);
    }
}

// Forces slot 6 to the equaliser at mix 0.82 before scaling. Oscillator C uses the fixed factor
// 1.14 whatever a is, and B uses 0.98 a: for a = 1.68, B is scaled by about 1.646. The pluck flag
// only selects the lower pairs of window arguments for the three levels.
void trimLevelsWithEqualizer (PresetRecord& record, bool pluck, float a, float b, float c)
{
    setFxSlot (record, 6, "Equalizer", 0.82f);
    clampParameter (record, "gain", 0.98f, 1.0f, 0.92f);
    if (pluck)
    {
        scaleOscillatorLevel (record, "oscA", a, 0.68f, 0.96f);
        scaleOscillatorLevel (record, "oscB", 0.98f * a, 0.34f, 0.72f);
        scaleOscillatorLevel (record, "oscC", 1.14f, 0.07f, 0.22f);
    }
    else
    {
        scaleOscillatorLevel (record, "oscA", a, 0.74f, 1.0f);
        scaleOscillatorLevel (record, "oscB", 0.98f * a, 0.54f, 0.92f);
        scaleOscillatorLevel (record, "oscC", 1.14f, 0.1f, 0.3f);
    }
    clampParameter (record, "envA_level", 0.98f, 1.0f, 0.96f);
    clampParameter (record, "eq_output_gain", b, 6.0f, 0.0f);
    clampParameter (record, "mbsat_output_gain", c, 5.4f, 0.0f);
}

// Unlike trimLevelsWithEqualizer, this sets gain and envelope A level outright instead of clamping
// them. Only a is clamped: -0.8 stays and 3.6 becomes 2.4, while b and c are stored as given.
void trimEqualizerGains (PresetRecord& record, float a, float b, float c)
{
    setFxSlot (record, 6, "Equalizer", 0.66f);
    record.setParameter ("gain", 1.0f);
    record.setParameter ("envA_level", 1.0f);
    record.setParameter ("eq_output_gain", std::clamp (a, -2.5f, 2.4f));
    record.setParameter ("eq_band2_gain", b);
    record.setParameter ("eq_band3_gain", c);
}

// Caps the three output gains first, then each of the six slots by its type. Delay, reverb and
// chorus take d. Equaliser, saturator and distortion take the lower of d and their own ceiling:
// with d = 0.48 a saturator gets 0.42 and an equaliser 0.48; with d = 0.24 both get 0.24. A hyper
// dimension slot or an unnamed type is left alone.
void trimFxOutputGains (PresetRecord& record, float a, float b, float c, float d)
{
    capParameter (record, "eq_output_gain", a);
    capParameter (record, "mbsat_output_gain", b);
    capParameter (record, "dist_post_gain", c);
    for (int slot = 1; slot <= 6; ++slot)
    {
        const auto mix = fxSlotId (slot, "_mix");
        switch (slotType (record, slot))
        {
            case dualDelay:
            case reverb:
            case qelChorus: capParameter (record, mix, d, d); break;
            case equalizer: capParameter (record, mix, std::min (d, 0.58f), 0.56f); break;
            case saturator:
                capParameter (record, mix, std::min (d, 0.42f), 0.38f);
                capParameter (record, fxSlotId (slot, "_param_01"), 0.2f, 0.18f);
                capParameter (record, fxSlotId (slot, "_param_06"), 0.26f, 0.22f);
                break;
            case distortion:
                capParameter (record, mix, std::min (d, 0.4f), 0.36f);
                capParameter (record, fxSlotId (slot, "_param_01"), 0.18f, 0.16f);
                capParameter (record, fxSlotId (slot, "_param_04"), 0.24f, 0.2f);
                break;
            default: break;
        }
    }
}

// Writes only the sixteen numbered ids; the slot's type and mix stay as they were.
void clearFxSlotParameters (PresetRecord& record, int slot)
{
    for (int p = 1; p <= 16; ++p)
        record.setParameter (fxSlotId (slot, "_param_") + params::twoDigitIndex (p), 0.0f);
}

void finalizeFactoryPreset (PresetRecord& record)
{
    // Each oscillator scaling multiplies again, so a second pass would move the levels: finish once.
    if (record.finished)
        return;
    // The flag is set before any change, so the Init branch below also marks the record finished.
    record.finished = true;

    // Init is matched by exact category and returns before the class steps, so it never receives
    // the 0.8 master gain.
    if (record.category == "Init")
    {
        for (const auto* id : { "oscA_phase", "oscB_phase", "oscC_phase", "oscA_random_phase", "oscB_random_phase",
                                "oscC_random_phase" })
            record.setParameter (id, 0.0f);
        return;
    }

    // The class flags are read once, before any voicing; the later name tables do not reclassify
    // the record.
    const auto k = classify (record);
    applyClassGains (record, k);
    // Bass presets keep their sends uncapped here.
    if (! k.bass)
        capSends (record, k);
    for (int slot = 1; slot <= 6; ++slot)
        trimFxSlotMixes (record, k.lead, k.atmosphere, k.pad, k.pluck, slot);
    applyLevelTrims (record, k);
    // The first voicings come after the class level trims, so their explicit values replace the
    // trimmed ones.
    applyFirstVoicings (record);
    // The dry-out runs after the class caps. Neither name has a later table entry that writes
    // delay, reverb or chorus, so both end with those mixes at zero.
    if (isAnyOf (record.name, { "Flux Acid Pluck", "Neon Stab Keys" }))
        removeSpaceEffects (record);
    // Runs before the second and bass voicings, so values those tables write for 808 names are not
    // limited by it.
    if (k.is808)
        tame808 (record);
    applySecondVoicings (record);
    applyPluckVoicings (record);
    applyBassVoicings (record);
    // The output trims follow all voicings and cap their results; the equaliser outputs are then
    // set last.
    applyOutputTrims (record);
    applyEqualizerOutputs (record);
    // Every non-Init preset ends at master gain 0.8, written after all other steps.
    record.setParameter ("global_master_gain", 0.8f);
}
} // namespace rsq::presets
