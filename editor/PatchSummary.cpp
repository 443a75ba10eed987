/*
 * Turns a preset record's stored parameter map into eleven text lines that describe the patch
 * without loading it. patchSummaryLines wraps the record in a Reader, and each section helper
 * reads parameter ids through it, falling back to a built-in default for any id the preset does
 * not store. Numbers are shown with two decimals, and choice indices go through choiceText.
 * Oscillators, LFOs, routes and effect slots that add nothing to the sound are left out. Routes
 * and effect slots also need an enabled flag that the preset really stores. A null record gives
 * eleven "-" lines.
 */
#include "editor/PatchSummary.h"

#include "editor/FxDisplayText.h"
#include "editor/FxFormatters.h"
#include "presets/PresetRecord.h"
#include "processor/ChoiceLists.h"

#include <cmath>

namespace rsq::editor
{
namespace
{
using rsq::presets::PresetRecord;

constexpr const char* partSeparator = "  /  ";

juce::String twoDecimals (float value) { return juce::String (value, 2); }
// Zero shows "+0.00". Negative values already carry their own minus sign.
juce::String signedTwoDecimals (float value) { return (value >= 0.0f ? "+" : "") + twoDecimals (value); }

juce::String joinedOr (const juce::StringArray& parts, const char* whenEmpty)
{
    return parts.isEmpty() ? juce::String (whenEmpty) : parts.joinIntoString (partSeparator);
}

// Unlike Reader, a missing id counts as off, so a route or FX slot only shows when the preset
// stores its enabled flag.
bool storesAtLeastHalf (const PresetRecord& record, const juce::String& parameterId)
{
    const auto stored = record.parameters.find (parameterId);
    return stored != record.parameters.end() && stored->second >= 0.5f;
}

// Reads through presetParamValue. integer rounds with juce::roundToInt, and on treats 0.5 and
// above as true.
struct Reader
{
    const PresetRecord& record;
    float operator() (const juce::String& id, float fallback) const { return presetParamValue (record, id, fallback); }
    int integer (const juce::String& id, float fallback) const { return juce::roundToInt ((*this) (id, fallback)); }
    bool on (const juce::String& id, float fallback) const { return (*this) (id, fallback) >= 0.5f; }
};

// Only OSC A defaults to enabled at level 0.7, so a preset that stores nothing for B or C leaves
// them out. Levels of 0.005 or less are also skipped. Unison voices are stored as an index and
// shown plus one: a stored 2 reads "3v".
juce::String oscillatorParts (const Reader& v)
{
    const auto waves = rsq::params::waveformChoices();
    juce::StringArray parts;
    for (int i = 0; i < 3; ++i)
    {
        const juce::String name = juce::String::charToString ((juce::juce_wchar) ('A' + i));
        const auto prefix = "osc" + name;
        const float level = v (prefix + "_level", i == 0 ? 0.7f : 0.0f);
        const float enabled = v (prefix + "_enabled", i == 0 ? 1.0f : 0.0f);
        if (enabled < 0.5f || level <= 0.005f)
            continue;
        parts.add (name + ":" + choiceText (waves, v (prefix + "_wave_index", 2.0f)) + " L" + twoDecimals (level) + " "
                   + juce::String (v.integer (prefix + "_unison_voices", 0.0f) + 1) + "v det"
                   + twoDecimals (v (prefix + "_unison_detune", 0.0f)) + " sp" + twoDecimals (v (prefix + "_stereo_spread", 0.0f)));
    }
    return joinedOr (parts, "none");
}

// Filter 1 defaults to enabled. Filter 2 is appended only when enabled, even if filter 1 is off,
// giving for example "off / F2 ...".
juce::String filterText (const Reader& v)
{
    const auto models = rsq::params::filterModelChoices();
    juce::String text = "off";
    if (v.on ("filter_enabled", 1.0f))
        text = choiceText (models, v ("filter_type", 1.0f)) + " cut " + formatDisplayFrequency (v ("filter_cutoff", 16000.0f))
               + " res " + twoDecimals (v ("filter_resonance", 0.1f)) + " drv " + twoDecimals (v ("filter_drive", 0.05f))
               + " env " + signedTwoDecimals (v ("filter_env_amount", 0.0f));
    if (v.on ("filter2_enabled", 0.0f))
        text << " / F2 " << choiceText (models, v ("filter2_type", 1.0f)) << " "
             << formatDisplayFrequency (v ("filter2_cutoff", 16000.0f));
    return text;
}

juce::String envelopeText (const Reader& v)
{
    return "A " + formatTimeSeconds (v ("envA_attack", 0.005f)) + " D" + formatTimeSeconds (v ("envA_decay", 0.2f)) + " S"
           + twoDecimals (v ("envA_sustain", 0.8f)) + " R" + formatTimeSeconds (v ("envA_release", 0.15f)) + " L"
           + twoDecimals (v ("envA_level", 1.0f));
}

// Each LFO is left out only when it is both disabled and at a level of 0.0005 or less. Sync
// defaults to on, which shows the division; with sync off, the free rate is shown in Hz.
juce::String lfoParts (const Reader& v)
{
    const auto shapes = rsq::params::lfoShapeChoices();
    const auto divisions = rsq::params::lfoSyncChoices();
    juce::StringArray parts;
    for (int i = 0; i < 4; ++i)
    {
        const juce::String name = juce::String::charToString ((juce::juce_wchar) ('A' + i));
        const auto prefix = "lfo" + name;
        const float level = v (prefix + "_level", 0.0f);
        // A disabled LFO with a level still shapes the sound through its routes.
        if (v (prefix + "_enabled", 0.0f) < 0.5f && level <= 0.0005f)
            continue;
        auto part = name + ":" + choiceText (shapes, v (prefix + "_wave_a", 0.0f)) + " ";
        part << (v.on (prefix + "_sync", 1.0f) ? choiceText (divisions, v (prefix + "_sync_rate", 4.0f))
                                                : twoDecimals (v (prefix + "_rate", 1.0f)) + "Hz");
        part << " L" << twoDecimals (level) << (v.on (prefix + "_bipolar", 1.0f) ? " bip" : " uni");
        parts.add (part);
    }
    return joinedOr (parts, "none");
}

// Source or target index 0 counts as unset. The amount test uses the absolute value, so negative
// amounts still count. Only the first two active routes are spelled out: with five active, the
// line reads "5 active  |  R.. / R.. / +3 more".
juce::String routeLine (const PresetRecord& record, const Reader& v)
{
    const auto sources = rsq::params::modSourceChoices();
    const auto targets = rsq::params::modTargetChoices();
    juce::StringArray parts;
    int active = 0;
    for (int n = 1; n <= 12; ++n)
    {
        const auto prefix = "mod" + juce::String (n);
        const float source = v (prefix + "_source", 0.0f);
        const float target = v (prefix + "_target", 0.0f);
        const float amount = v (prefix + "_amount", 0.0f);
        if (! storesAtLeastHalf (record, prefix + "_enabled") || source < 0.5f || target < 0.5f || std::abs (amount) <= 0.0005f)
            continue;
        if (++active <= 2)
            parts.add ("R" + juce::String (n) + " " + choiceText (sources, source) + ">" + choiceText (targets, target) + " "
                       + signedTwoDecimals (amount));
    }
    if (active > parts.size())
        parts.add ("+" + juce::String (active - parts.size()) + " more");
    return juce::String (active) + " active  |  " + joinedOr (parts, "none");
}

// One effect's settings, from the slot's own values when it has any, else from the effect group.
juce::String effectPart (const PresetRecord& record, const Reader& v, int slot, int type)
{
    // p is indexed 1..16, so p[0] stays 0. slotValues turns true as soon as any of the sixteen
    // slot values is not near zero.
    std::array<float, 17> p {};
    bool slotValues = false;
    for (int k = 1; k <= 16; ++k)
    {
        p[(size_t) k] = readFxSlotParam (record, slot, k, 0.0f);
        slotValues = slotValues || std::abs (p[(size_t) k]) > 0.0005f;
    }
    // Scales a 0..1 slot value to a kind: 0.5 with 4 kinds gives roundToInt(2) - 1 = 1. A slot
    // value near zero falls back to the group parameter even when other slot values are set.
    const auto kindFromSlot = [&] (int k, int kinds, const juce::String& groupId, float fallback)
    {
        if (slotValues && p[(size_t) k] > 0.0005f)
            return (float) juce::jlimit (0, kinds - 1, juce::roundToInt (p[(size_t) k] * (float) kinds) - 1);
        return v (groupId, fallback);
    };

    switch (type)
    {
        case 1:
        {
            const auto syncs = rsq::params::delaySyncChoices();
            // Halves away from zero here, unlike every other rounding of the overview.
            const auto left = slotValues ? choiceText (syncs, std::round (p[2] * 7.0f)) : choiceText (syncs, v ("delay_time_l", 3.0f));
            const auto right = slotValues ? choiceText (syncs, std::round (p[6] * 7.0f)) : choiceText (syncs, v ("delay_time_r", 4.0f));
            // Slot feedback is scaled by 0.82 and capped at 0.58. So p = 0.5 shows 0.41, and p =
            // 1.0 shows 0.58.
            const float feedbackL = slotValues ? juce::jmin (p[3] * 0.82f, 0.58f) : v ("delay_feedback_l", 0.25f);
            const float feedbackR = slotValues ? juce::jmin (p[7] * 0.82f, 0.58f) : v ("delay_feedback_r", 0.25f);
            return "Dly " + left + "/" + right + " fb " + twoDecimals (feedbackL) + "/" + twoDecimals (feedbackR);
        }
        case 2:
        {
            const float kind = kindFromSlot (12, 4, "reverb_type", 1.0f);
            const float mix = slotValues ? p[1] : v ("reverb_mix", 0.2f);
            // Slot decay maps 0..1 onto 0.2..10 seconds.
            const float decay = slotValues ? p[3] * 9.8f + 0.2f : v ("reverb_decay", 3.2f);
            return "Rvb " + choiceText ({ "Room", "Hall", "Plate", "Cave" }, kind) + " dec " + twoDecimals (decay) + "s mix "
                   + twoDecimals (mix);
        }
        case 4:
            return "Sat " + choiceText (rsq::params::saturatorTypeChoices(), kindFromSlot (8, 6, "mbsat_type", 0.0f)) + " drv "
                   + twoDecimals (slotValues ? p[2] : v ("mbsat_global_drive", 0.0f));
        case 5:
            return "Dist "
                   + choiceText ({ "Soft Tube", "Hard Diode", "Asymmetric Drive", "Warm Tape", "Clean Clip", "Math Fold" },
                                 kindFromSlot (7, 6, "dist_type", 0.0f))
                   + " drv " + twoDecimals (slotValues ? p[2] : v ("dist_drive", 0.0f));
        case 6:
        {
            const float depth = slotValues ? p[2] : v ("chorus_depth", 0.25f);
            // The slot value is scaled to a 0..7 index, and the text shows it plus one.
            const int voices = slotValues ? juce::roundToInt (p[5] * 7.0f) : v.integer ("chorus_voices", 3.0f);
            return "Cho depth " + twoDecimals (depth) + " voices " + juce::String (voices + 1);
        }
        case 7:
            return "Comp thr/ratio/makeup from slot params";
        case 8:
            // Reads the slot values whether or not any are set. All-zero values show "voices 2 mix
            // 0.00".
            return "Hyper voices " + juce::String (juce::roundToInt (p[1] * 6.0f) + 2) + " mix " + twoDecimals (p[6]);
        default:
            return {}; // the equalizer, and types past the list, add no part
    }
}

// The first string lists every audible slot. The second holds at most three effect descriptions. A
// slot needs a stored enabled flag, a type of at least 1, and both mix and _to_master above
// 0.0005; _to_master defaults to 1 when missing.
std::pair<juce::String, juce::String> effectLines (const PresetRecord& record, const Reader& v)
{
    const auto types = rsq::params::fxTypeChoices();
    juce::StringArray slots, effects;
    for (int n = 1; n <= 6; ++n)
    {
        const auto prefix = "fx" + juce::String (n);
        const int type = v.integer (prefix + "_type", 0.0f);
        const float mix = v (prefix + "_mix", 0.0f);
        if (! storesAtLeastHalf (record, prefix + "_enabled") || type < 1 || mix <= 0.0005f
            || v (prefix + "_to_master", 1.0f) <= 0.0005f)
            continue;
        slots.add ("FX" + juce::String (n) + ":" + choiceText (types, (float) type) + " " + twoDecimals (mix));
        // Only non-empty parts count toward the three, so an equalizer slot does not take one of
        // the places.
        if (effects.size() < 3)
            if (const auto part = effectPart (record, v, n, type); part.isNotEmpty())
                effects.add (part);
    }
    return { joinedOr (slots, "dry / no active rack slots"), joinedOr (effects, "dry") };
}

juce::String voiceLine (const Reader& v)
{
    return juce::String (v.on ("voice_mono", 0.0f) ? "mono" : "poly") + " " + juce::String (v.integer ("voice_polyphony", 16.0f))
           + " voices gain " + twoDecimals (v ("gain", 0.8f)) + " master " + twoDecimals (v ("global_master_gain", 0.8f))
           + " CPU " + choiceText (rsq::params::cpuQualityChoices(), v ("cpu_quality", 2.0f)) + "  |  key "
           + juce::String (v.integer ("key_range_low", 0.0f)) + "-" + juce::String (v.integer ("key_range_high", 127.0f))
           + " offset " + juce::String (v.integer ("key_offset", 0.0f)) + " PB -"
           + juce::String (v.integer ("pitchbend_down", 2.0f)) + "/+" + juce::String (v.integer ("pitchbend_up", 2.0f));
}
} // namespace

// std::map-style lookup by exact id; no range or type check is made on the stored float.
float presetParamValue (const rsq::presets::PresetRecord& record, const juce::String& parameterId, float fallback)
{
    const auto stored = record.parameters.find (parameterId);
    return stored != record.parameters.end() ? stored->second : fallback;
}

// Pads the parameter number to two digits: slot 3, parameter 5 reads "fx3_param_05".
float readFxSlotParam (const rsq::presets::PresetRecord& record, int slot, int parameter, float fallback)
{
    return presetParamValue (record, "fx" + juce::String (slot) + "_param_" + juce::String (parameter).paddedLeft ('0', 2),
                             fallback);
}

juce::String choiceText (const juce::StringArray& list, float index)
{
    if (list.isEmpty())
        return "-";
    // Rounds, then holds the index to the list's ends: -1 gives the first item, and 99 in a
    // six-item list gives the last.
    return list[juce::jlimit (0, list.size() - 1, juce::roundToInt (index))];
}

PatchSummaryLines patchSummaryLines (const rsq::presets::PresetRecord* record)
{
    PatchSummaryLines lines;
    if (record == nullptr)
    {
        lines.fill ("-");
        return lines;
    }

    const Reader v { *record };
    // Computed before the initializer list so that both FX lines come from one pass over the
    // slots.
    const auto [slotParts, effectParts] = effectLines (*record, v);
    lines = {
        record->name,
        record->category + "  |  " + record->type + "  |  " + (record->bpm_sync ? "BPM Sync" : "Free Time"),
        "Character: " + record->character,
        "OSC: " + oscillatorParts (v),
        "Filter: " + filterText (v),
        "Amp: " + envelopeText (v),
        "Motion: " + lfoParts (v),
        "Routes: " + routeLine (*record, v),
        "FX: " + slotParts,
        "Tone FX: " + effectParts,
        "Voice: " + voiceLine (v),
    };
    return lines;
}
} // namespace rsq::editor
