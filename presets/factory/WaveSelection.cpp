#include "presets/factory/WaveSelection.h"

#include "presets/factory/Adjusters.h"
#include "presets/factory/SectionWriters.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace rsq::presets
{
namespace
{
// Wave numbers run past the end of the list on purpose: 19 to 26 wrap to waves 1 to 8.
struct WaveTable
{
    int seedDivisor; // the pick is (seed div seedDivisor) mod the table's size
    std::vector<int> waves;
};

// clang-format off
const WaveTable leadA  { 1,  { 4, 8, 3, 7, 14, 16 } };                 // Pulse, Bright Saw, Square, HyperSaw, Formant, Fold
const WaveTable leadB  { 3,  { 8, 4, 19, 21, 24, 16, 18 } };           // Bright Saw, Pulse, Triangle, Square, SuperSaw, Fold, Sine
const WaveTable leadC  { 7,  { 22, 19, 23, 20, 10 } };                 // Pulse, Triangle, Noise, Saw, Reece Saw
const WaveTable pluckA { 1,  { 19, 10, 14, 20, 22, 11, 4, 24 } };      // Triangle, Reece Saw, Formant, Saw, Pulse, Pluck Saw, Pulse, SuperSaw
const WaveTable pluckB { 5,  { 22, 3, 21, 23, 16, 8, 5, 18 } };        // Pulse, Square, Square, Noise, Fold, Bright Saw, Noise, Sine
const WaveTable pluckC { 11, { 22, 19, 25, 23, 20 } };                 // Pulse, Triangle, HyperSaw, Noise, Saw
const WaveTable padA   { 1,  { 3, 20, 22, 19, 10, 23, 4 } };           // Square, Saw, Pulse, Triangle, Reece Saw, Noise, Pulse
const WaveTable padB   { 3,  { 4, 21, 24, 20, 22, 16, 7 } };           // Pulse, Square, SuperSaw, Saw, Pulse, Fold, HyperSaw
const WaveTable padC   { 9,  { 22, 26, 19, 23, 25, 20 } };             // Pulse, Bright Saw, Triangle, Noise, HyperSaw, Saw
const WaveTable keysA  { 1,  { 8, 14, 16, 19, 21, 24, 3, 11 } };       // Bright Saw, Formant, Fold, Triangle, Square, SuperSaw, Square, Pluck Saw
const WaveTable keysB  { 3,  { 22, 20, 4, 23, 17, 10, 7 } };           // Pulse, Saw, Pulse, Noise, Noise Texture, Reece Saw, HyperSaw
// clang-format on

int pick (const WaveTable& table, int seed)
{
    return pickByVariant (table.waves, seed / table.seedDivisor);
}

void setWavePair (PresetRecord& record, const WaveTable& a, const WaveTable& b, int seed)
{
    setOscillatorWave (record, "oscA", pick (a, seed));
    setOscillatorWave (record, "oscB", pick (b, seed));
}

struct WaveClasses
{
    bool is808 = false;
    bool bass = false;
    bool lead = false;
    bool pluck = false;
    bool pad = false;
    bool keys = false;
    bool arp = false;
    bool atmosphere = false;
    bool stab = false;
};

WaveClasses classify (const PresetRecord& record)
{
    const auto& c = record.category;
    const auto& t = record.type;
    WaveClasses k;
    k.is808 = c == "808 Bass" || c == "Deep 808" || t.contains ("808");
    k.bass = c == "Bass" || c == "Reese Bass" || c == "Bass Dirty" || c == "Hybrid Bass" || t.contains ("Bass");
    k.lead = c == "Lead" || c == "Leads" || c == "Trance" || c == "Progressive Trance" || t.contains ("Lead");
    k.pluck = c == "Pluck" || c == "Plucks" || c == "Chord Plucks" || t.contains ("Pluck");
    k.pad = c == "Pad" || c == "Pads" || c == "Strings" || t.contains ("Pad") || t.contains ("String");
    k.keys = c == "Keys / Chords" || c == "Keys" || t.contains ("Key");
    k.arp = c == "Arp / Sequence" || c == "Arps" || c == "Sequences" || t.contains ("Arp") || t.contains ("Sequence");
    k.atmosphere = c == "Atmos / FX" || c == "Atmospheres" || c == "Textures";
    k.stab = c == "Stab / Chord Hit";
    return k;
}

// Audible sends need their slot: a delay send puts a delay in slot 1, a reverb send a reverb in 2.
void switchOnHeardSends (PresetRecord& record)
{
    if (record.parameterOr ("delay_mix_l", 0.0f) > 0.01f)
        setFxSlot (record, 1, "Dual Delay", std::max (record.parameterOr ("fx1_mix", 0.68f), 0.68f));
    if (record.parameterOr ("reverb_mix", 0.0f) > 0.01f)
        setFxSlot (record, 2, "Reverb", std::max (record.parameterOr ("fx2_mix", 0.7f), 0.7f));
}
} // namespace

int presetSeed (const PresetRecord& record)
{
    const auto text = record.name + record.category + record.type;
    std::uint32_t hash = 2166136261u;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        hash ^= (std::uint32_t) p.getAndAdvance();
        hash *= 16777619u;
    }
    return (int) (hash & 0x7fffffffu);
}

int pickByVariant (std::span<const int> table, int number)
{
    if (table.empty())
        return 0;
    const auto count = (int) table.size();
    const auto index = number % count;
    if (index < 0)
        return table.front();
    return table[(size_t) std::min (index, count - 1)];
}

void setOscillatorLayer (PresetRecord& record, const juce::String& prefix, int wave, int semi, float level,
                         float stereoSpread, float morph)
{
    record.setParameter (prefix + "_enabled", 1.0f);
    setOscillatorWave (record, prefix, wave);
    record.setParameter (prefix + "_semi", (float) semi);
    record.setParameter (prefix + "_level", level);
    record.setParameter (prefix + "_stereo_spread", stereoSpread);
    record.setParameter (prefix + "_morph", morph);
}

void selectOscillatorWaves (PresetRecord& record)
{
    if (record.category == "Init")
        return;
    const auto k = classify (record);
    if (k.is808)
        return;

    const auto seed = presetSeed (record);

    if (k.lead)
    {
        setWavePair (record, leadA, leadB, seed);
        setOscillatorLayer (record, "oscC", pick (leadC, seed), 12, 0.08f + 0.04f * (float) (seed % 3), 0.48f, 0.34f);
        floorParameter (record, "filter_cutoff", 7200.0f, 7200.0f);
        floorParameter (record, "filter_treble", 0.02f, 0.0f);
        floorParameter (record, "reverb_mix", 0.18f, 0.18f);
        floorParameter (record, "delay_mix_l", 0.14f, 0.14f);
        floorParameter (record, "delay_mix_r", 0.13f, 0.13f);
    }
    else if (k.pluck)
    {
        setWavePair (record, pluckA, pluckB, seed);
        setOscillatorLayer (record, "oscC", pick (pluckC, seed), 12, 0.05f, 0.18f, 0.42f);
        floorParameter (record, "filter_cutoff", 4200.0f, 4200.0f);
        floorParameter (record, "filter_treble", 0.0f, 0.0f);
        floorParameter (record, "reverb_mix", 0.14f, 0.14f);
        floorParameter (record, "delay_mix_l", 0.13f, 0.13f);
        floorParameter (record, "delay_mix_r", 0.12f, 0.12f);
    }
    else if (k.pad || k.atmosphere)
    {
        // An atmosphere sits an octave up, a little louder and brighter in its sends, darker below.
        const auto atmosphere = k.atmosphere && ! k.pad;
        setWavePair (record, padA, padB, seed);
        setOscillatorLayer (record, "oscC", pick (padC, seed), atmosphere ? 12 : 0, atmosphere ? 0.1f : 0.075f,
                            0.48f, 0.46f);
        const auto cutoff = atmosphere ? 2600.0f : 3400.0f;
        floorParameter (record, "filter_cutoff", cutoff, cutoff);
        floorParameter (record, "filter_treble", -0.04f, -0.02f);
        floorParameter (record, "reverb_mix", atmosphere ? 0.28f : 0.22f, 0.22f);
    }
    else if (k.keys || k.arp || k.stab)
    {
        setWavePair (record, keysA, keysB, seed);
        const auto cutoff = record.category == "Stab / Chord Hit" ? 4800.0f : 4200.0f;
        floorParameter (record, "filter_cutoff", cutoff, cutoff);
        floorParameter (record, "filter_treble", 0.0f, 0.0f);
        floorParameter (record, "delay_mix_l", 0.1f, 0.1f);
        floorParameter (record, "delay_mix_r", 0.095f, 0.095f);
        floorParameter (record, "reverb_mix", 0.13f, 0.13f);
    }
    else if (k.bass)
    {
        return;
    }
    else
    {
        floorParameter (record, "filter_cutoff", 3600.0f, 3600.0f);
    }

    if (! k.bass)
        switchOnHeardSends (record);
}
} // namespace rsq::presets
