/*
 * Tunes a recipe preset's voice mode, effects and levels to its sound class, then writes its
 * description text. applyVoiceSettingsAndDescription sets either a bass voice or a poly voice,
 * then runs the family block that matches the family. A Bass-named category can get both a bass
 * voice and a non-bass block. applyEveryPresetLimits runs last, so its windows bound whatever the
 * earlier blocks stored. The description is built from the family table, the category and a reason
 * row picked by the index in the category mod 4.
 */
#include "presets/factory/VoiceSettingsAndDescription.h"

#include "presets/factory/Adjusters.h"
#include "presets/factory/EffectRecipes.h"

#include <algorithm>
#include <array>

namespace rsq::presets
{
namespace
{
// clang-format off
struct FamilyText
{
    // Family number the row is looked up by; rows cover families 1 to 13.
    int family;
    const char* use;
    const char* range;
};

// Searched linearly by findFamilyText. The first row with the matching family wins.
constexpr FamilyText familyTexts[] = {
    { 1,  "club rolling bass under kick and chords",   "C1-C3" },
    { 2,  "moving mid bass with mono-safe low end",    "C1-C3" },
    { 3,  "mono sub bass and pitch drop hooks",        "C0-C2" },
    { 4,  "melodic pluck motif with delay groove",     "C3-C5" },
    { 5,  "syncopated chord pluck and house stab",     "C3-C5" },
    { 6,  "wide melodic lead and trance hook",         "C4-C6" },
    { 7,  "wide emotional chord bed",                  "C2-C5" },
    { 8,  "lush sustained harmonic support",           "C2-C5" },
    { 9,  "clocked progressive arpeggio",              "C3-C5" },
    { 10, "tempo-locked rhythmic sequence",            "C3-C5" },
    { 11, "clear melodic house chord keys",            "C3-C5" },
    { 12, "space, noise, and atmospheric transitions", "C2-C6" },
    { 13, "riser, sweep, impact, or transition layer", "C2-C6" },
};

// One reason per position r = index in category mod 4.
using WhyRow = std::array<const char*, 4>;

// Used for every bass class, including a non-bass family whose category contains "Bass", because
// whySentence tests bass first.
constexpr WhyRow bassWhy {
    "OSC A keeps the sub stable, OSC B adds controlled harmonics, and reverb is kept almost dry.",
    "Low stereo width and modest saturation keep the bass mix-ready without masking the kick.",
    "Filter drive is warm but capped, so the bass has weight without digital harshness.",
    "Envelope timing is short enough for club groove while preserving low-end sustain.",
};
constexpr WhyRow pluckKeysWhy {
    "Filter envelope opens the attack while delay and plate space create melodic movement.",
    "Cutoff is kept open enough for clarity, with reverb supporting width instead of hiding the pluck.",
    "OSC layers separate attack, body, and air so repeated notes do not collapse into one tone.",
    "Dotted or offset delay gives the loop motion while master gain leaves mix headroom.",
};
constexpr WhyRow leadWhy {
    "Saw stacks are widened with controlled detune so the lead stays big and centred.",
    "Delay and hall or plate reverb are intentionally audible for club-scale sustain.",
    "Filter cutoff is open, resonance is restrained, and light drive adds presence without fizz.",
    "Mod wheel routes to filter and space so the lead can lift in a breakdown or drop.",
};
constexpr WhyRow padAtmosWhy {
    "Slow envelopes and deeper reverb create width while low cut keeps the mix clear.",
    "The filter is warm rather than closed, preserving chord identity inside the pad.",
    "Chorus and long decay build movement without excessive saturation.",
    "OSC C adds air or texture while OSC A and B carry the harmonic body.",
};
constexpr WhyRow arpSequenceWhy {
    "Tempo-synced delay and LFO motion keep the phrase moving over a one-bar loop.",
    "Short release avoids blur, while the reverb remains present enough for depth.",
    "Filter modulation is audible but capped so the pattern keeps its groove.",
    "OSC selection balances transient bite and body for progressive rhythm parts.",
};
constexpr const char* otherWhy = "Balanced OSC, filter, and FX values keep the patch editable and mix-ready.";
// clang-format on

const FamilyText* findFamilyText (int family)
{
    // Returns nullptr for an unknown family, and useText and keyRangeText then fall back to their
    // default strings.
    for (const auto& row : familyTexts)
        if (row.family == family)
            return &row;
    return nullptr;
}

// Families 9 and 10 share the arp/sequence block, reasons and BPM text.
bool isArpSequenceFamily (int family) { return family == 9 || family == 10; }

// Cycles a value through 0..n-1 as a float; for example, i = 10 and n = 3 gives 1.
float indexTerm (int i, int n) { return (float) (i % n); }

void applyBassVoice (PresetRecord& record, int family)
{
    // Family 2 is the only bass that stays polyphonic, keeps some width and space, and gets
    // chorus. Families 1 and 3 and Bass-category presets are mono.
    const auto reese = family == 2;
    record.setParameter ("voice_mono", reese ? 0.0f : 1.0f);
    record.setParameter ("voice_polyphony", 1.0f);
    record.setParameter ("voice_legato", 0.0f);
    // Family 3 glides more slowly (0.08) than the other basses (0.035).
    record.setParameter ("voice_legato_time", family == 3 ? 0.08f : 0.035f);

    capParameter (record, "oscA_stereo_spread", reese ? 0.42f : 0.08f);
    capParameter (record, "oscB_stereo_spread", reese ? 0.46f : 0.18f);
    capParameter (record, "oscC_stereo_spread", 0.12f);

    // A bass stays almost dry; a Reese keeps a trace of space.
    writeDualDelay (record, reese ? 0.02f : 0.0f, reese ? 0.18f : 0.05f, "1/8", "1/4", false, false);
    // These caps come after the writers, so the sends end at most 0.035/0.04/0.038 for family 2
    // and 0.008/0.01/0.01 otherwise, whatever the writers stored.
    writeReverb (record, reese ? 0.025f : 0.0f, 0.8f, "Room", 260, 9000);
    capParameter (record, "reverb_mix", reese ? 0.035f : 0.008f);
    capParameter (record, "delay_mix_l", reese ? 0.04f : 0.01f);
    capParameter (record, "delay_mix_r", reese ? 0.038f : 0.01f);

    capParameter (record, "filter_resonance", 0.28f);
    capParameter (record, "filter_drive", 0.24f);
    capParameter (record, "insert_mix", 0.14f);
    capParameter (record, "dist_mix", 0.16f);
    capParameter (record, "dist_drive", 0.3f);

    // applyEveryPresetLimits later sets the same 260 again for every bass.
    record.setParameter ("reverb_low_cut", 260.0f);
    clampParameter (record, "global_master_gain", 0.5f, 0.64f);

    // These writes come after the spread caps, so family 2 ends with spreads of 0.52/0.56 rather
    // than the capped values.
    if (reese)
    {
        record.setParameter ("oscA_balance", -0.22f);
        record.setParameter ("oscB_balance", 0.24f);
        record.setParameter ("oscA_stereo_spread", 0.52f);
        record.setParameter ("oscB_stereo_spread", 0.56f);
        writeChorus (record, 0.3f, 0.58f, 6);
    }
}

void applyPolyVoice (PresetRecord& record, int family)
{
    record.setParameter ("voice_mono", 0.0f);
    // Pad and atmos families get 12 voices, the lead family 6 gets 8, and the rest get 10. Bass
    // classes never reach this.
    record.setParameter ("voice_polyphony", isPadOrAtmosFamily (family) ? 12.0f : isLeadClass (family) ? 8.0f : 10.0f);
    record.setParameter ("voice_legato", 0.0f);
    record.setParameter ("voice_legato_time", 0.06f);
}

void applyPluckKeysBlock (PresetRecord& record, int i)
{
    // Spreads the cutoff floor over ten steps; for example, i = 13 gives k = 3 and a floor of 2200
    // + 270 = 2470.
    const auto k = (float) (i % 10);
    floorParameter (record, "filter_cutoff", 2200.0f + 90.0f * k, 0.0f);
    clampParameter (record, "filter_resonance", 0.08f, 0.28f);
    capParameter (record, "filter_drive", 0.14f);

    // The divisions follow the index; for example, i = 0 gives 1/8 and 1/4, both dotted and
    // triplet, while i = 6 gives 1/8 and 1/4 with neither flag.
    const auto* left = i % 2 == 0 ? "1/8" : "1/4";
    const auto* right = i % 3 == 0 ? "1/4" : "1/8";
    const auto dotted = i % 4 == 0;
    const auto triplet = i % 5 == 0;
    // Every other preset of a group gets a short room echo instead of a long plate or hall tail.
    if (i % 5 == 1 || i % 5 == 3)
    {
        // For example, i = 6 (6 mod 5 = 1) gives a delay of 0.12 and 0.26, and a Room reverb of
        // 0.128 with 1.55.
        writeDualDelay (record, 0.12f + 0.004f * indexTerm (i, 3), 0.26f + 0.01f * indexTerm (i, 3), left, right, dotted, triplet);
        writeReverb (record, 0.12f + 0.004f * indexTerm (i, 4), 1.55f + 0.1f * indexTerm (i, 3), "Room", 180, 10500);
    }
    else
    {
        // For example, i = 2 gives a delay of 0.2 and 0.364, and a Hall reverb of 0.216 with 3.56;
        // Plate is used only when i mod 3 = 0.
        writeDualDelay (record, 0.18f + 0.01f * indexTerm (i, 7), 0.34f + 0.012f * indexTerm (i, 8), left, right, dotted, triplet);
        writeReverb (record, 0.2f + 0.008f * indexTerm (i, 7), 3.2f + 0.18f * indexTerm (i, 8), i % 3 == 0 ? "Plate" : "Hall",
                     180, 10500);
    }
    capParameter (record, "dist_mix", 0.08f);
    capParameter (record, "dist_drive", 0.2f);
    clampParameter (record, "global_master_gain", 0.52f, 0.68f);
}

void applyLeadBlock (PresetRecord& record, int i)
{
    // k only varies the chorus; the cutoff floor stays at a fixed 5400.
    const auto k = (float) (i % 10);
    floorParameter (record, "filter_cutoff", 5400.0f, 0.0f);
    clampParameter (record, "filter_resonance", 0.06f, 0.24f);
    capParameter (record, "filter_drive", 0.18f);

    // i mod 3 = 0 gives 1/8 on the left, 1 gives 1/8 on the right, and 2 gives 1/4 on both sides.
    // Dotted is used on every fourth index and triplet on every sixth.
    writeDualDelay (record, 0.18f + 0.01f * indexTerm (i, 8), 0.32f + 0.012f * indexTerm (i, 9), i % 3 == 0 ? "1/8" : "1/4",
                    i % 3 == 1 ? "1/8" : "1/4", i % 4 == 0, i % 6 == 0);
    // For example, i = 9 gives 0.25 and 4.28 with a Plate (odd index); even indices take Hall.
    writeReverb (record, 0.24f + 0.01f * indexTerm (i, 8), 4.0f + 0.28f * indexTerm (i, 8), i % 2 == 0 ? "Hall" : "Plate",
                 190, 11200);
    writeChorus (record, 0.16f + 0.008f * k, 0.34f + 0.01f * k, 6);
    capParameter (record, "dist_mix", 0.1f);
    capParameter (record, "dist_drive", 0.24f);
    clampParameter (record, "global_master_gain", 0.5f, 0.62f);
}

void applyPadAtmosBlock (PresetRecord& record, int family, int i)
{
    const auto k = (float) (i % 10);
    // Families 7 and 8 get the brighter floor of 1900 and chorus, while 12 and 13 get a floor of
    // 1600 and no chorus.
    const auto pad = family == 7 || family == 8;
    floorParameter (record, "filter_cutoff", pad ? 1900.0f : 1600.0f, 0.0f);
    capParameter (record, "filter_drive", 0.1f);
    capParameter (record, "dist_mix", 0.05f);
    capParameter (record, "dist_drive", 0.14f);

    // For example, i = 4 gives 0.328 and 6.64 seconds; the values grow over ten steps and then
    // repeat.
    writeReverb (record, 0.28f + 0.012f * k, 5.2f + 0.36f * k, "Hall", 220, 9000);
    if (pad)
        writeChorus (record, 0.18f + 0.006f * k, 0.34f + 0.01f * k, 6);
    clampParameter (record, "global_master_gain", 0.48f, 0.62f);
}

void applyArpSequenceBlock (PresetRecord& record, int i)
{
    const auto k = (float) (i % 10);
    // For example, i = 5 gives a cutoff floor of 2800, a 1/16 right delay (odd index) and no
    // dotted flag (5 mod 4 = 1 is the dotted case).
    floorParameter (record, "filter_cutoff", 2400.0f + 80.0f * k, 0.0f);
    clampParameter (record, "filter_resonance", 0.08f, 0.34f);
    capParameter (record, "filter_drive", 0.16f);

    writeDualDelay (record, 0.16f + 0.01f * indexTerm (i, 7), 0.32f + 0.012f * indexTerm (i, 8), "1/8",
                    i % 2 == 0 ? "1/4" : "1/16", i % 4 == 1, false);
    writeReverb (record, 0.14f + 0.008f * indexTerm (i, 7), 2.2f + 0.18f * indexTerm (i, 8), i % 3 == 0 ? "Plate" : "Room",
                 180, 10500);
    capParameter (record, "dist_mix", 0.08f);
    clampParameter (record, "global_master_gain", 0.52f, 0.66f);
}

// Runs after every block, so these windows are the final bounds for every preset. A bass low cut
// is forced to 260, while others are only floored at 160.
void applyEveryPresetLimits (PresetRecord& record, bool bass)
{
    clampParameter (record, "global_master_gain", 0.46f, 0.68f);
    clampParameter (record, "gain", 0.55f, 0.88f);
    if (bass)
        record.setParameter ("reverb_low_cut", 260.0f);
    else
        floorParameter (record, "reverb_low_cut", 160.0f, 0.0f);
    clampParameter (record, "delay_filter_freq_l", 3200.0f, 9200.0f);
    clampParameter (record, "delay_filter_freq_r", 3600.0f, 9800.0f);
}
} // namespace

bool isBassClass (const juce::String& category, int family)
{
    // The category test is a substring match, so any category containing "Bass" counts whatever
    // its family.
    return family == 1 || family == 2 || family == 3 || category.contains ("Bass");
}

bool isPluckOrKeysFamily (int family) { return family == 4 || family == 5 || family == 11; }
bool isLeadClass (int family) { return family == 6; }
bool isPadOrAtmosFamily (int family) { return family == 7 || family == 8 || family == 12 || family == 13; }

void applyVoiceSettingsAndDescription (PresetRecord& record, const juce::String& category, int family,
                                       int indexInCategory)
{
    const auto i = indexInCategory;
    const auto bass = isBassClass (category, family);

    // The voice is set before the family blocks, and all of this comes before the final limits;
    // reordering would let a block overwrite the limits.
    if (bass)
        applyBassVoice (record, family);
    else
        applyPolyVoice (record, family);
    if (isPluckOrKeysFamily (family))
        applyPluckKeysBlock (record, i);
    if (isLeadClass (family))
        applyLeadBlock (record, i);
    if (isPadOrAtmosFamily (family))
        applyPadAtmosBlock (record, family, i);
    if (isArpSequenceFamily (family))
        applyArpSequenceBlock (record, i);
    applyEveryPresetLimits (record, bass);

    // For example, family 6 at index 2 in "Lead" gives "Use: wide melodic lead and trance hook.
    // Range: C4-C6. BPM: 118-128. Why: " followed by the third lead reason.
    record.description = "Use: " + useText (family) + ". Range: " + keyRangeText (category, family) + ". BPM: "
                         + bpmRangeText (category, family) + ". Why: " + whySentence (category, family, i);
}

juce::String useText (int family)
{
    const auto* row = findFamilyText (family);
    return row != nullptr ? row->use : "clean starting point";
}

juce::String keyRangeText (const juce::String& category, int family)
{
    // Family 3 is checked before the bass test; any other bass class gets C1-C3 even if its family
    // row says otherwise.
    if (family == 3)
        return "C0-C2";
    if (isBassClass (category, family))
        return "C1-C3";
    const auto* row = findFamilyText (family);
    return row != nullptr ? row->range : "C2-C5";
}

juce::String bpmRangeText (const juce::String&, int family)
{
    // The category is ignored; only families 9 and 10 get the narrower tempo range.
    return isArpSequenceFamily (family) ? "120-128" : "118-128";
}

juce::String whySentence (const juce::String& category, int family, int indexInCategory)
{
    // Indices in a category count from 0.
    const auto r = (size_t) (std::max (indexInCategory, 0) % 4);
    // Bass is tested first, so a Bass-category preset of any family gets bass reasons.
    if (isBassClass (category, family))
        return bassWhy[r];
    if (isPluckOrKeysFamily (family))
        return pluckKeysWhy[r];
    if (isLeadClass (family))
        return leadWhy[r];
    if (isPadOrAtmosFamily (family))
        return padAtmosWhy[r];
    if (isArpSequenceFamily (family))
        return arpSequenceWhy[r];
    // Reached by families outside 1 to 13 whose category has no "Bass".
    return otherWhy;
}
} // namespace rsq::presets
