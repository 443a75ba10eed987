/*
 * Section writers that turn one call into a batch of PresetRecord::setParameter writes under a
 * shared prefix or numbered id. Choice texts go through setChoiceParameter, which stores the
 * text's position in a list from factoryChoiceLists. writeOscillator derives its phase, drift,
 * tone and random-phase values from the wrapped wave and the unison settings. setFxSlot hands off
 * to clearFxSlot whenever a slot should be off. Each writer sets a fixed set of ids, so a later
 * call for the same section replaces the earlier values.
 */
#include "presets/factory/SectionWriters.h"

#include "presets/factory/ChoiceLookup.h"
#include "presets/factory/FactoryChoiceLists.h"
#include "presets/factory/WaveIndex.h"

#include <algorithm>
#include <array>

namespace rsq::presets
{
namespace
{
float onOff (bool on) { return on ? 1.0f : 0.0f; }
} // namespace

juce::String fxSlotId (int slot, const char* suffix)
{
    return "fx" + juce::String (slot) + suffix;
}

juce::String modRouteId (int route, const char* suffix)
{
    return "mod" + juce::String (route) + suffix;
}

void setChoiceParameter (PresetRecord& record, const juce::String& id, const juce::StringArray& list,
                         const juce::String& text)
{
    // The index from choiceIndexWithAliases is passed to setParameter as a float.
    record.setParameter (id, (float) choiceIndexWithAliases (list, text));
}

void setOscillatorWave (PresetRecord& record, const juce::String& prefix, int wave)
{
    // Both ids use the wrapped index, so the category written always belongs to the stored wave
    // index.
    const auto wrapped = wrapWaveIndex (wave);
    setChoiceParameter (record, prefix + "_wave_category", factoryChoiceLists().oscillatorCategories,
                        waveCategoryForIndex (wrapped));
    record.setParameter (prefix + "_wave_index", (float) wrapped);
}

void writeOscillator (PresetRecord& record, const juce::String& prefix, bool enabled, int wave, int semi,
                      float cent, float level, int unisonVoices, float unisonDetune, float stereoSpread,
                      float morph, const juce::String& shapeTypeName, float shapeAmount1, float shapeAmount2)
{
    // Every derived value below uses the wrapped wave, not the raw argument.
    const auto w = wrapWaveIndex (wave);
    // A disabled oscillator still gets its pitch, level, unison and shape written. Only the
    // derived phase, drift, tone and random-phase values are forced to 0.
    const auto whenOn = [enabled] (float value) { return enabled ? value : 0.0f; };

    // Phase is (w * 17) mod 100 hundredths; wave 6 gives 102 mod 100 = 2, which is a phase of
    // 0.02.
    const auto phase = (float) ((w * 17) % 100) * 0.01f;
    // Drift grows with detune, spread and each voice past the first. Detune 0.24, spread 0.7 and 7
    // voices give 0.024 + 0.035 + 0.0245 + 0.036 = 0.1195, and the write below clamps the result
    // to 0..1.
    const auto drift = unisonDetune * 0.1f + 0.035f + stereoSpread * 0.035f
                       + (float) std::max (unisonVoices - 1, 0) * 0.006f;
    // Shifting an octave or more down adds bass (0.16), an octave or more up cuts it (-0.08), and
    // anything between gets 0.04.
    const auto toneBass = semi <= -12 ? 0.16f : (semi >= 12 ? -0.08f : 0.04f);
    // Waves 12 and up cut the treble, waves 6 to 11 lift it, and lower waves get 0.02.
    const auto toneTreble = w >= 12 ? -0.08f : (w >= 6 ? 0.08f : 0.02f);
    // For w mod 5 from 0 to 4, this gives 0.12 to 0.32 in steps of 0.05.
    const auto randomPhase = (float) (w % 5) * 0.05f + 0.12f;

    record.setParameter (prefix + "_enabled", onOff (enabled));
    setOscillatorWave (record, prefix, w);
    record.setParameter (prefix + "_semi", (float) semi);
    record.setParameter (prefix + "_cent", cent);
    record.setParameter (prefix + "_phase", whenOn (phase));
    record.setParameter (prefix + "_drift", whenOn (drift < 0.0f ? 0.0f : std::min (drift, 1.0f)));
    record.setParameter (prefix + "_level", level);
    // The voice count is stored minus one and clamped to 0..7, so 1 to 8 voices map to 0 to 7. The
    // drift above uses the unclamped count.
    record.setParameter (prefix + "_unison_voices", (float) std::clamp (unisonVoices - 1, 0, 7));
    record.setParameter (prefix + "_unison_detune", unisonDetune);
    record.setParameter (prefix + "_stereo_spread", stereoSpread);
    record.setParameter (prefix + "_morph", morph);
    record.setParameter (prefix + "_tone_bass", whenOn (toneBass));
    record.setParameter (prefix + "_tone_treble", whenOn (toneTreble));
    setChoiceParameter (record, prefix + "_shape_type", factoryChoiceLists().oscillatorShapes, shapeTypeName);
    record.setParameter (prefix + "_shape_amount_1", shapeAmount1);
    record.setParameter (prefix + "_shape_amount_2", shapeAmount2);
    record.setParameter (prefix + "_random_phase", whenOn (randomPhase));
}

void writeSuperSawOscillators (PresetRecord& record, int position)
{
    // "Air", "Triangle", "Noise", "Noise Texture" as the quiet third layer.
    static constexpr std::array<int, 4> layerWaves { 15, 1, 5, 17 };
    // Positions count from 0; a negative one would index before the layer table.
    jassert (position >= 0);
    // jassert halts only debug builds; in other builds a negative position is clamped to 0 here,
    // so the table index below stays in range.
    const auto p = std::max (position, 0);

    // Even positions lead with "SuperSaw" (6), odd ones with "HyperSaw" (7).
    setOscillatorWave (record, "oscA", 6 + p % 2);
    setOscillatorWave (record, "oscB", 6 + (p + 1) % 2);
    // Position mod 4 picks one of the four layer waves; position 2 gives layerWaves[2], which is
    // 5.
    setOscillatorWave (record, "oscC", layerWaves[(size_t) (p % 4)]);

    // At position 2, oscA gets 7 voices, oscB gets 5 + 2 = 7 and oscC gets 3.
    record.setParameter ("oscA_unison_voices", p % 2 == 1 ? 6.0f : 7.0f);
    record.setParameter ("oscB_unison_voices", (float) (5 + p % 3));
    record.setParameter ("oscC_unison_voices", p % 3 == 0 ? 4.0f : 3.0f);

    // At position 2, r is 0.06 + 0.24 = 0.30, so the three random phases are 0.30, 0.34 and 0.38.
    // The largest, 0.41 at position 3, stays inside the clamp.
    const auto r = (float) (p % 4) * 0.03f + 0.24f;
    record.setParameter ("oscA_random_phase", std::clamp (r, 0.0f, 1.0f));
    record.setParameter ("oscB_random_phase", std::clamp (r + 0.04f, 0.0f, 1.0f));
    record.setParameter ("oscC_random_phase", std::clamp (r + 0.08f, 0.0f, 1.0f));
}

void writeEnvelope (PresetRecord& record, const juce::String& prefix, float attack, float decay, float sustain,
                    float release, float delay, float level, float velocity)
{
    record.setParameter (prefix + "_attack", attack);
    record.setParameter (prefix + "_decay", decay);
    record.setParameter (prefix + "_sustain", sustain);
    record.setParameter (prefix + "_release", release);
    record.setParameter (prefix + "_delay", delay);
    record.setParameter (prefix + "_level", level);
    record.setParameter (prefix + "_velocity", velocity);
    record.setParameter (prefix + "_attack_slope", -0.18f);
    record.setParameter (prefix + "_decay_slope", 0.22f);
    record.setParameter (prefix + "_release_slope", 0.18f);
}

void writeLfo (PresetRecord& record, const juce::String& prefix, bool enabled, const juce::String& waveA,
               const juce::String& waveB, const juce::String& noteRateText, float level, float xfade, float rate,
               float fade)
{
    const auto& lists = factoryChoiceLists();
    record.setParameter (prefix + "_enabled", onOff (enabled));
    setChoiceParameter (record, prefix + "_wave_a", lists.lfoShapes, waveA);
    setChoiceParameter (record, prefix + "_wave_b", lists.lfoShapes, waveB);
    setChoiceParameter (record, prefix + "_sync_rate", lists.noteRates, noteRateText);
    // Every LFO written here is synced and bipolar; the enabled flag changes only _enabled.
    record.setParameter (prefix + "_sync", 1.0f);
    record.setParameter (prefix + "_level", level);
    record.setParameter (prefix + "_xfade", xfade);
    record.setParameter (prefix + "_rate", rate);
    record.setParameter (prefix + "_fade", fade);
    record.setParameter (prefix + "_bipolar", 1.0f);
}

void writeModRoute (PresetRecord& record, int route, const juce::String& source, const juce::String& target,
                    float amount, float curve, bool bipolar)
{
    const auto& lists = factoryChoiceLists();
    record.setParameter (modRouteId (route, "_enabled"), 1.0f);
    setChoiceParameter (record, modRouteId (route, "_source"), lists.modSources, source);
    setChoiceParameter (record, modRouteId (route, "_target"), lists.modTargets, target);
    record.setParameter (modRouteId (route, "_amount"), amount);
    record.setParameter (modRouteId (route, "_curve"), curve);
    record.setParameter (modRouteId (route, "_bipolar"), onOff (bipolar));
}

void setFxSlot (PresetRecord& record, int slot, const juce::String& typeName, float mix)
{
    // The test is strictly greater, so a mix of exactly 0.01 counts as off.
    const auto on = mix > 0.01f && ! typeName.equalsIgnoreCase ("None");
    if (! on)
    {
        // Clearing writes all three slot ids, so an off slot never keeps an earlier type or mix.
        clearFxSlot (record, slot);
        return;
    }
    record.setParameter (fxSlotId (slot, "_enabled"), 1.0f);
    setChoiceParameter (record, fxSlotId (slot, "_type"), factoryChoiceLists().fxTypes, typeName);
    record.setParameter (fxSlotId (slot, "_mix"), std::min (mix, 0.82f));
}

void clearFxSlot (PresetRecord& record, int slot)
{
    record.setParameter (fxSlotId (slot, "_enabled"), 0.0f);
    // "None" goes through the same choice lookup, so the stored type is that text's position in
    // fxTypes.
    setChoiceParameter (record, fxSlotId (slot, "_type"), factoryChoiceLists().fxTypes, "None");
    record.setParameter (fxSlotId (slot, "_mix"), 0.0f);
}

void writeGlobalSettings (PresetRecord& record, int keyLow, int keyHigh, float masterGain, int pitchBend)
{
    record.setParameter ("key_range_low", (float) keyLow);
    record.setParameter ("key_range_high", (float) keyHigh);
    // The same range is written to both bend directions.
    record.setParameter ("pitchbend_down", (float) pitchBend);
    record.setParameter ("pitchbend_up", (float) pitchBend);
    record.setParameter ("global_master_gain", masterGain);
    // The three macros get the same fixed starting values for every preset written this way.
    record.setParameter ("global_macro_1", 0.35f);
    record.setParameter ("global_macro_2", 0.25f);
    record.setParameter ("global_macro_3", 0.2f);
}
} // namespace rsq::presets
