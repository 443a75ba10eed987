/*
 * Adjusts a finished preset record's level, tone and send parameters according to the sound class
 * it is read as, mostly through rule tables that are run in order. classify turns category, type
 * and name into flags, and applyCategoryGainStaging picks one branch by priority. Each branch
 * either runs a table through applyRules or, for the pad group and bass, calls the adjusters
 * directly and then runs tables for named presets. Every step writes straight into the record, so
 * a later step on the same parameter sets the final value. Table order and the order of calls
 * inside each branch therefore carry meaning.
 */
#include "presets/factory/GainStaging.h"

#include "presets/factory/Adjusters.h"
#include "presets/factory/EffectRecipes.h"

#include <algorithm>
#include <span>

namespace rsq::presets
{
namespace
{
// Chooses which adjuster applyRules calls for an entry. The letters in the trailing comments are
// the StagingRule fields a to d, in the order they are passed.
enum class Rule
{
    clamp,      // id: clamp [a, b] (c)
    scaleClamp, // id: x a, clamp [b, c] (d)
    osc,        // oscillator id: scale a, floor b, cap c
    eq,         // equaliser slot mix a, floors b (output), c (band 2), d (band 3)
    sends,      // capSendLevels with the record's lead flag
    set,        // id = a
};

// One table entry. id is the parameter or oscillator prefix and is nullptr for the eq and sends
// kinds, which never pass it on. Trailing values default to 0, so an entry written with three
// numbers passes 0 as d. A clamp entry whose c is 0 passes 0 as its last argument.
struct StagingRule
{
    Rule rule;
    const char* id;
    float a = 0, b = 0, c = 0, d = 0;
};

// clang-format off
const StagingRule superSawLeadRules[] = {
    { Rule::scaleClamp, "global_master_gain", 1.72f, 0.95f, 1.0f, 0.62f },
    { Rule::scaleClamp, "gain",               1.26f, 0.98f, 1.0f, 0.86f },
    { Rule::clamp,      "global_threshold",   0.7f,  0.86f, 0.5f },
    { Rule::osc,        "oscA",               1.46f, 0.7f,  0.9f },
    { Rule::osc,        "oscB",               1.48f, 0.58f, 0.82f },
    { Rule::osc,        "oscC",               1.18f, 0.08f, 0.16f },
    { Rule::clamp,      "filter_cutoff",      9000,  17000, 9800 },
    { Rule::clamp,      "filter_treble",      0.12f, 0.32f, 0.1f },
    { Rule::clamp,      "filter_drive",       0.14f, 0.32f, 0.16f },
    { Rule::clamp,      "envA_level",         0.98f, 1.0f,  0.96f },
    { Rule::clamp,      "mbsat_output_gain",  2.0f,  4.2f,  0 },
    { Rule::clamp,      "dist_post_gain",     0.2f,  2.4f,  0 },
    { Rule::eq,         nullptr,              0.82f, 1.3f,  0.7f, 0.75f },
    { Rule::sends,      nullptr },
};

// Same shape as the SuperSaw table but with lower master-gain and oscillator factors. It has no
// filter_drive entry, so a plain lead keeps the drive it already had.
const StagingRule leadRules[] = {
    { Rule::scaleClamp, "global_master_gain", 1.52f, 0.94f, 1.0f, 0.68f },
    { Rule::scaleClamp, "gain",               1.24f, 0.98f, 1.0f, 0.86f },
    { Rule::clamp,      "global_threshold",   0.68f, 0.84f, 0.5f },
    { Rule::osc,        "oscA",               1.3f,  0.62f, 0.84f },
    { Rule::osc,        "oscB",               1.28f, 0.48f, 0.72f },
    { Rule::osc,        "oscC",               1.1f,  0.11f, 0.22f },
    { Rule::clamp,      "filter_cutoff",      7600,  16500, 8200 },
    { Rule::clamp,      "filter_treble",      0.07f, 0.28f, 0.06f },
    { Rule::clamp,      "envA_level",         0.98f, 1.0f,  0.96f },
    { Rule::clamp,      "mbsat_output_gain",  1.6f,  3.4f,  0 },
    { Rule::clamp,      "dist_post_gain",     0.1f,  2.0f,  0 },
    { Rule::eq,         nullptr,              0.78f, 1.2f,  0.6f, 0.55f },
    { Rule::sends,      nullptr },
};

// Used for every pluck except the exact name "Prism Dot Pluck". The dist_post_gain range here
// starts below zero, at -0.4.
const StagingRule pluckRules[] = {
    { Rule::scaleClamp, "global_master_gain", 1.4f,  0.92f, 1.0f,  0.68f },
    { Rule::scaleClamp, "gain",               1.22f, 0.98f, 1.0f,  0.82f },
    { Rule::clamp,      "global_threshold",   0.68f, 0.82f, 0.5f },
    { Rule::osc,        "oscA",               1.52f, 0.6f,  0.82f },
    { Rule::osc,        "oscB",               1.44f, 0.28f, 0.56f },
    { Rule::osc,        "oscC",               1.24f, 0.065f, 0.13f },
    { Rule::clamp,      "filter_cutoff",      5800,  18000, 5800 },
    { Rule::clamp,      "filter_treble",      0.06f, 0.28f, 0 },
    { Rule::clamp,      "filter_drive",       0.1f,  0.22f, 0.08f },
    { Rule::clamp,      "envA_level",         0.96f, 1.0f,  0.92f },
    { Rule::clamp,      "dist_post_gain",     -0.4f, 1.6f,  -0.4f },
    { Rule::clamp,      "mbsat_output_gain",  0.8f,  2.4f,  0 },
    { Rule::eq,         nullptr,              0.7f,  0.7f,  0.35f, 0.2f },
    { Rule::sends,      nullptr },
};

// "Prism Dot Pluck" keeps a quieter, darker window of its own.
const StagingRule prismDotPluckRules[] = {
    { Rule::scaleClamp, "global_master_gain", 1.12f, 0.78f, 0.88f, 0.68f },
    { Rule::scaleClamp, "gain",               1.05f, 0.9f,  1.0f,  0.82f },
    { Rule::clamp,      "global_threshold",   0.62f, 0.82f, 0.5f },
    { Rule::osc,        "oscA",               1.06f, 0.54f, 0.66f },
    { Rule::osc,        "oscB",               1.05f, 0.2f,  0.34f },
    { Rule::osc,        "oscC",               1.02f, 0.05f, 0.09f },
    { Rule::clamp,      "filter_cutoff",      4200,  18000, 5800 },
    { Rule::clamp,      "filter_treble",      0.02f, 0.28f, 0 },
    { Rule::clamp,      "filter_drive",       0.06f, 0.22f, 0.08f },
    { Rule::clamp,      "envA_level",         0.96f, 1.0f,  0.92f },
    { Rule::clamp,      "dist_post_gain",     -0.4f, 1.6f,  -0.4f },
    { Rule::clamp,      "mbsat_output_gain",  0.8f,  2.4f,  0 },
    { Rule::eq,         nullptr,              0.7f,  0.7f,  0.35f, 0.2f },
    { Rule::sends,      nullptr },
};

// Run by stagePadGroup after its general staging, so these entries replace values written a few
// lines earlier there. gain becomes exactly 1.0, eq_output_gain becomes 6.0, and the cutoff's
// lower bound rises above the 5200 an arp gets there.
const StagingRule skylineMotionArpRules[] = {
    { Rule::set,   "gain",              1.0f },
    { Rule::osc,   "oscA",              1.42f, 0.9f,  1.0f },
    { Rule::osc,   "oscB",              1.36f, 0.64f, 0.88f },
    { Rule::osc,   "oscC",              1.18f, 0.14f, 0.26f },
    { Rule::set,   "eq_output_gain",    6.0f },
    { Rule::set,   "mbsat_output_gain", 3.0f },
    { Rule::clamp, "filter_cutoff",     7600, 18000, 6800 },
};

// Like the Skyline table with smaller oscillator factors and slightly lower fixed outputs. Its
// 6800 cutoff bound also sits above the pad group's 5200.
const StagingRule amberRailArpRules[] = {
    { Rule::set,   "gain",              1.0f },
    { Rule::osc,   "oscA",              1.22f, 0.82f, 1.0f },
    { Rule::osc,   "oscB",              1.18f, 0.58f, 0.88f },
    { Rule::osc,   "oscC",              1.08f, 0.12f, 0.26f },
    { Rule::set,   "eq_output_gain",    5.8f },
    { Rule::set,   "mbsat_output_gain", 2.8f },
    { Rule::clamp, "filter_cutoff",     6800, 18000, 6800 },
};

// First stage for 808 basses. In stageBass the filter_drive clamp and bass808OutputRules follow
// it.
const StagingRule bass808Rules[] = {
    { Rule::scaleClamp, "global_master_gain", 1.55f, 0.92f, 1.0f, 0.64f },
    { Rule::scaleClamp, "gain",               1.24f, 0.98f, 1.0f, 0.86f },
    { Rule::clamp,      "global_threshold",   0.66f, 0.8f,  0.5f },
    { Rule::osc,        "oscA",               1.22f, 0.82f, 1.0f },
    { Rule::osc,        "oscB",               1.35f, 0.24f, 0.64f },
    { Rule::osc,        "oscC",               1.42f, 0.08f, 0.28f },
};

// First stage for every bass that is not an 808, Reese basses included.
const StagingRule otherBassRules[] = {
    { Rule::scaleClamp, "global_master_gain", 1.42f, 0.88f, 1.0f, 0.64f },
    { Rule::scaleClamp, "gain",               1.24f, 0.96f, 1.0f, 0.86f },
    { Rule::clamp,      "global_threshold",   0.64f, 0.8f,  0.5f },
    { Rule::osc,        "oscA",               1.48f, 0.66f, 0.9f },
    { Rule::osc,        "oscB",               1.44f, 0.38f, 0.7f },
    { Rule::osc,        "oscC",               1.24f, 0.1f,  0.22f },
};

// Output stage, run after the filter_drive clamp. The eq entry passes negative values for the
// band-2 and band-3 floors.
const StagingRule bass808OutputRules[] = {
    { Rule::clamp, "dist_post_gain",    1.6f, 4.2f, 0 },
    { Rule::clamp, "mbsat_output_gain", 2.2f, 4.6f, 0 },
    { Rule::eq,    nullptr,             0.64f, 1.4f, -0.4f, -1.2f },
};

const StagingRule otherBassOutputRules[] = {
    { Rule::clamp, "dist_post_gain",    -0.2f, 2.2f, 0 },
    { Rule::clamp, "mbsat_output_gain", 1.8f,  3.4f, 0 },
    { Rule::eq,    nullptr,             0.58f, 0.9f, -0.4f, -0.6f },
};

// Applied only when the name is exactly "Ruvona Motion Reese", after the general bass tables, so
// each entry here overrides them. That name contains Reese, so the preset then also takes the
// Reese branch. The Reese cutoff range of 1100 to 4200 contains this table's 2200 to 4200.
const StagingRule motionReeseRules[] = {
    { Rule::osc,   "oscA",               1.82f, 0.84f, 1.0f },
    { Rule::osc,   "oscB",               1.74f, 0.7f,  0.94f },
    { Rule::osc,   "oscC",               1.3f,  0.16f, 0.28f },
    { Rule::clamp, "filter_cutoff",      2200,  4200,  2200 },
    { Rule::clamp, "filter_drive",       0.26f, 0.38f, 0.26f },
    { Rule::clamp, "dist_mix",           0.2f,  0.34f, 0.2f },
    { Rule::clamp, "dist_drive",         0.34f, 0.52f, 0.34f },
    { Rule::clamp, "dist_post_gain",     1.2f,  3.2f,  1.2f },
    { Rule::clamp, "mbsat_mix",          0.22f, 0.34f, 0.22f },
    { Rule::clamp, "mbsat_global_drive", 0.16f, 0.3f,  0.16f },
    { Rule::clamp, "mbsat_output_gain",  2.8f,  4.8f,  2.8f },
    { Rule::set,   "envA_level",         1.0f },
    { Rule::eq,    nullptr,              0.7f,  1.6f,  -0.15f, -0.35f },
};

// oscA has floor and cap both 1.0, so an enabled oscA ends at exactly 1.0 whatever its factor. As
// an 808, this preset skips the 620 to 2400 cutoff clamp at the end of stageBass, so this table's
// cutoff range stands.
const StagingRule lunarKnock808Rules[] = {
    { Rule::osc,   "oscA",               1.6f,  1.0f,  1.0f },
    { Rule::osc,   "oscB",               1.8f,  0.46f, 0.82f },
    { Rule::osc,   "oscC",               1.6f,  0.18f, 0.38f },
    { Rule::clamp, "filter_cutoff",      980,   1800,  980 },
    { Rule::clamp, "filter_drive",       0.28f, 0.42f, 0.28f },
    { Rule::clamp, "dist_mix",           0.2f,  0.34f, 0.2f },
    { Rule::clamp, "dist_drive",         0.36f, 0.56f, 0.36f },
    { Rule::clamp, "dist_post_gain",     3.2f,  5.2f,  3.2f },
    { Rule::clamp, "mbsat_mix",          0.2f,  0.32f, 0.2f },
    { Rule::clamp, "mbsat_global_drive", 0.18f, 0.34f, 0.18f },
    { Rule::clamp, "mbsat_output_gain",  3.8f,  5.6f,  3.8f },
    { Rule::set,   "envA_level",         1.0f },
    { Rule::eq,    nullptr,              0.72f, 2.2f,  -0.25f, -1.0f },
};

// Pad, atmosphere, keys and arp presets named here get the larger level factors.
constexpr const char* namedPadGroupPresets[] = {
    "Skyline Motion Arp", "Amber Rail Arp", "Prism Gate Seq", "Ruvona Sync Arp", "Glass Drift Texture",
    "Ruvona Downwash FX", "Lunar Glass Pad", "Prism Chord Keys", "Ruvona Dream Keys",
};
// clang-format on

void applyRules (PresetRecord& record, std::span<const StagingRule> rules, bool lead)
{
    // Entries run in table order, so when two entries touch the same id the later one wins.
    for (const auto& r : rules)
    {
        switch (r.rule)
        {
            case Rule::clamp: clampParameter (record, r.id, r.a, r.b, r.c); break;
            case Rule::scaleClamp: scaleAndClampParameter (record, r.id, r.a, r.b, r.c, r.d); break;
            case Rule::osc: scaleOscillatorLevel (record, r.id, r.a, r.b, r.c); break;
            case Rule::eq: setEqualizerGains (record, r.a, r.b, r.c, r.d); break;
            // Only the sends kind reads the lead flag; every other kind ignores it.
            case Rule::sends: capSendLevels (record, lead); break;
            // set writes a directly and ignores b, c and d.
            case Rule::set: record.setParameter (r.id, r.a); break;
        }
    }
}

// Flags filled by classify. Several can be true at once, and applyCategoryGainStaging settles that
// by checking them in a fixed order.
struct StagingClasses
{
    bool superSawLead = false, lead = false, pluck = false, pad = false, atmosphere = false, keys = false, arp = false;
    bool reese = false, is808 = false, bass = false;
};

// Compares exact category strings and substrings of type, and also substrings of name for
// SuperSaw, Reese and 808. Because the type tests are substring tests, a type such as "Keys" sets
// keys through "Key", and any type holding "Seq" sets arp.
StagingClasses classify (const PresetRecord& record)
{
    const auto& c = record.category;
    const auto& t = record.type;
    const auto& n = record.name;
    StagingClasses k;
    k.lead = c == "Lead" || c == "Leads" || t.contains ("Lead");
    // superSawLead requires lead, so a SuperSaw name under a pluck category with no Lead in its
    // type stays a pluck.
    k.superSawLead = k.lead && n.contains ("SuperSaw");
    k.pluck = c == "Pluck" || c == "Plucks" || c == "Stab / Chord Hit" || t.contains ("Pluck");
    k.pad = c == "Pad" || c == "Pads" || t.contains ("Pad");
    k.atmosphere = c == "Atmos / FX" || c == "Atmospheres" || c == "Textures" || t.contains ("Atmos")
                   || t.contains ("Texture") || t.contains ("FX");
    k.keys = c == "Keys / Chords" || c == "Keys" || t.contains ("Key");
    k.arp = c == "Arp / Sequence" || c == "Arps" || c == "Sequences" || t.contains ("Arp") || t.contains ("Sequence")
            || t.contains ("Seq");
    k.reese = c == "Reese Bass" || t.contains ("Reese") || n.contains ("Reese");
    k.is808 = c == "808 Bass" || c == "Deep 808" || t.contains ("808") || n.contains ("808");
    // bass is also set by reese or is808, so a name containing 808 counts as bass whatever its
    // category. An earlier class in applyCategoryGainStaging still wins.
    k.bass = c == "Bass" || k.reese || k.is808 || t.contains ("Bass");
    return k;
}

// Stages pads, atmospheres, keys and arps with one sequence of calls whose numbers are picked by
// flags. named widens the level factors; atmosphere lowers the level floors, the cutoff bound and
// the treble bound; arp raises the limiter bound and the eq output floor; pad raises the
// oscillator caps. Named presets are found by substring, so any name that contains a listed title
// also counts.
void stagePadGroup (PresetRecord& record, const StagingClasses& k)
{
    const auto& n = record.name;
    const auto named = std::any_of (std::begin (namedPadGroupPresets), std::end (namedPadGroupPresets),
                                    [&n] (const char* name) { return n.contains (name); });
    const auto atmosphere = k.atmosphere;
    const auto pad = k.pad;
    const auto arp = k.arp;

    // With no stored master gain, a named pad that is not an atmosphere gets 0.66 × 1.38 ≈ 0.911,
    // which is raised to the 0.92 floor. An unnamed atmosphere gets 0.66 × 1.22 ≈ 0.805, raised to
    // 0.88.
    scaleAndClampParameter (record, "global_master_gain", named ? 1.38f : 1.22f, atmosphere ? 0.88f : 0.92f, 1.0f, 0.66f);
    scaleAndClampParameter (record, "gain", named ? 1.34f : 1.18f, atmosphere ? 0.94f : 0.98f, 1.0f, 0.86f);
    clampParameter (record, "global_threshold", arp ? 0.66f : 0.62f, 0.82f, 0.5f);
    scaleOscillatorLevel (record, "oscA", named ? 1.56f : 1.28f, arp ? 0.62f : 0.66f, pad ? 0.96f : 0.9f);
    scaleOscillatorLevel (record, "oscB", named ? 1.5f : 1.24f, arp ? 0.34f : 0.44f, pad ? 0.86f : 0.78f);
    scaleOscillatorLevel (record, "oscC", named ? 1.3f : 1.14f, atmosphere ? 0.075f : 0.09f, pad ? 0.24f : 0.22f);
    clampParameter (record, "envA_level", 0.98f, 1.0f, 0.96f);
    // atmosphere is tested before pad, so a record that is both gets the 3200 bound.
    clampParameter (record, "filter_cutoff", atmosphere ? 3200.0f : pad ? 4400.0f : 5200.0f, 18000.0f, 5200.0f);
    clampParameter (record, "filter_treble", atmosphere ? 0.02f : 0.05f, 0.28f, 0.0f);
    clampParameter (record, "mbsat_output_gain", named ? 1.6f : 0.8f, 3.6f, 0.0f);

    // Picked in the order arp, atmosphere, keys, then the rest. For example, a named arp gets 3.8,
    // an unnamed keys preset 2.2 and an unnamed pad 2.0. The value is passed as the eq output
    // floor.
    const auto outputFloor = arp ? (named ? 3.8f : 2.6f)
                             : atmosphere ? (named ? 3.2f : 2.4f)
                             : k.keys ? (named ? 3.0f : 2.2f)
                             : (named ? 3.0f : 2.0f);
    setEqualizerGains (record, atmosphere ? 0.64f : 0.7f, outputFloor, arp ? 0.55f : 0.35f, pad ? 0.15f : 0.25f);

    // The named overrides run after the general staging so that their values stand. They pass lead
    // false, and their tables contain no sends entry.
    if (n.contains ("Skyline Motion Arp"))
        applyRules (record, skylineMotionArpRules, false);
    else if (n.contains ("Amber Rail Arp"))
        applyRules (record, amberRailArpRules, false);

    // Sends are capped last, after any override table, using the non-lead caps.
    capSendLevels (record, false);
}

// Runs the level table, a filter_drive clamp, the output table, an exact-name override table and
// then the send handling, in that order. Each step can overwrite the ones before it.
void stageBass (PresetRecord& record, const StagingClasses& k)
{
    applyRules (record, k.is808 ? std::span<const StagingRule> (bass808Rules) : otherBassRules, false);
    // Reese is tested before 808, so a Reese 808 takes the Reese drive range.
    if (k.reese)
        clampParameter (record, "filter_drive", 0.2f, 0.34f, 0.18f);
    else if (k.is808)
        clampParameter (record, "filter_drive", 0.16f, 0.28f, 0.18f);
    else
        clampParameter (record, "filter_drive", 0.18f, 0.28f, 0.18f);
    applyRules (record, k.is808 ? std::span<const StagingRule> (bass808OutputRules) : otherBassOutputRules, false);

    // These are exact name comparisons, unlike the substring tests in classify and stagePadGroup.
    if (record.name == "Ruvona Motion Reese")
        applyRules (record, motionReeseRules, false);
    else if (record.name == "Lunar Knock 808")
        applyRules (record, lunarKnock808Rules, false);

    // A bass keeps its low end to itself: a Reese a trace of space, every other bass none.
    if (k.reese)
    {
        // This runs after the named tables, so a Reese always ends with its cutoff inside this
        // range.
        clampParameter (record, "filter_cutoff", 1100.0f, 4200.0f, 1100.0f);
        capParameter (record, "reverb_mix", 0.025f);
        capParameter (record, "delay_mix_l", 0.028f);
        capParameter (record, "delay_mix_r", 0.026f);
        // Returning here keeps the Reese send caps and skips the zeroing below.
        return;
    }
    // 808s keep whatever cutoff their tables left; every other bass is held to 620 to 2400.
    if (! k.is808)
        clampParameter (record, "filter_cutoff", 620.0f, 2400.0f, 620.0f);
    // For every non-Reese bass, reverb and both delay mixes are set to 0 outright rather than
    // capped.
    for (const auto* id : { "reverb_mix", "delay_mix_l", "delay_mix_r" })
        record.setParameter (id, 0.0f);
}
} // namespace

void scaleOscillatorLevel (PresetRecord& record, const juce::String& prefix, float factor, float floor, float cap)
{
    if (record.parameterOr (prefix + "_enabled", 0.0f) < 0.5f)
        return;
    const auto id = prefix + "_level";
    const auto level = std::min (std::max (record.parameterOr (id, floor) * factor, floor), cap);
    // The outer max keeps the written level at or above 0, even if a cap below 0 were passed.
    record.setParameter (id, std::max (level, 0.0f));
}

// max is applied before min, so high wins if low is above high. With the SuperSaw master-gain
// entry, an absent value gives 0.62 × 1.72 ≈ 1.066, which is cut to 1.0. A stored 0.5 gives 0.86,
// which is lifted to 0.95.
void scaleAndClampParameter (PresetRecord& record, const juce::String& id, float factor, float low, float high,
                             float fallback)
{
    record.setParameter (id, std::min (std::max (record.parameterOr (id, fallback) * factor, low), high));
}

// A send is only touched when its stored value is above 0.01. An absent send reads 0 and is not
// written. The fallback column is passed to capParameter along with the chosen cap.
void capSendLevels (PresetRecord& record, bool lead)
{
    struct Send
    {
        const char* id;
        // For every send in the table, leadCap is 0.02 above otherCap.
        float leadCap, otherCap, fallback;
    };
    // clang-format off
    constexpr Send sends[] = {
        { "reverb_mix",  0.22f, 0.20f, 0.16f },
        { "delay_mix_l", 0.24f, 0.22f, 0.16f },
        { "delay_mix_r", 0.23f, 0.21f, 0.15f },
    };
    // clang-format on
    for (const auto& send : sends)
        if (record.parameterOr (send.id, 0.0f) > 0.01f)
            capParameter (record, send.id, lead ? send.leadCap : send.otherCap, send.fallback);
}

// At most one branch runs, in the priority SuperSaw lead, lead, pluck, pad group, bass. A record
// that matches none of these classes is returned unchanged. Init records return before classify is
// called.
void applyCategoryGainStaging (PresetRecord& record)
{
    if (record.category == "Init")
        return;
    const auto k = classify (record);
    if (k.superSawLead)
        applyRules (record, superSawLeadRules, true);
    else if (k.lead)
        applyRules (record, leadRules, true);
    else if (k.pluck)
        applyRules (record, record.name == "Prism Dot Pluck" ? std::span<const StagingRule> (prismDotPluckRules) : pluckRules, false);
    else if (k.pad || k.atmosphere || k.keys || k.arp)
        stagePadGroup (record, k);
    else if (k.bass)
        stageBass (record, k);
}
} // namespace rsq::presets
