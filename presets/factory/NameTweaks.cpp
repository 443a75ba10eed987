/*
 * Applies voicing overrides for individual preset names. nameTweaks pairs exact preset names with
 * functions that rewrite oscillators, filters, envelopes and effects, and applyNameTweaks runs the
 * first function whose name equals the record's. A name found in no entry leaves the record
 * untouched.
 */
#include "presets/factory/NameTweaks.h"

#include "presets/factory/EffectRecipes.h"
#include "presets/factory/RecipeHelpers.h"

namespace rsq::presets
{
namespace
{
// One lookup entry. apply is a plain function pointer, so captureless lambdas and named functions
// such as dryShortPluck both fit.
struct NameTweak
{
    const char* name;
    void (*apply) (PresetRecord&);
};

// Short and dry: the mixes of 0 clear the delay, reverb and chorus slots.
void dryShortPluck (PresetRecord& r)
{
    writeDualDelay (r, 0, 0, "1/8", "1/4", false, false);
    writeReverb (r, 0, 0.8f, "Room", 160, 11000);
    writeChorus (r, 0, 0.1f, 4);
    // The envelope is written after the effects are cleared and replaces envA for both plucks that
    // share this function.
    writeEnvelope (r, "envA", 0.004f, 0.075f, 0.02f, 0.055f, 0, 0.9f, 0.55f);
}

// clang-format off
const NameTweak nameTweaks[] = {
    { "Horizon Groove Bass", [] (PresetRecord& r) {
        writeOscillator (r, "oscA", true, 10, -12, 0, 0.18f, 1, 0, 0.02f, 0.5f, "Soft Drive", 0.05f, 0.02f);
        writeOscillator (r, "oscB", true, 8, -12, -7, 0.34f, 1, 0, 0.06f, 0.24f, "Phase Bend", 0.12f, 0.05f);
        setFilterModel (r, "Vintage Lowpass");
        r.setParameter ("filter_cutoff", 430);
        r.setParameter ("filter_resonance", 0.16f);
        writeEnvelope (r, "envA", 0.01f, 0.18f, 0.58f, 0.14f, 0, 0.88f, 0.28f);
        writeDistortion (r, 0.055f, 0.16f, "Soft Tube", -0.24f);
    } },
    { "Ruvona Motion Reese", [] (PresetRecord& r) {
        writeOscillator (r, "oscA", true, 8, -12, -9, 0.3f, 2, 0.18f, 0.32f, 0.42f, "Phase Bend", 0.14f, 0.06f);
        writeOscillator (r, "oscB", true, 20, -12, 9, 0.34f, 2, 0.15f, 0.3f, 0.28f, "Mirror Fold", 0.1f, 0.08f);
        setFilterModel (r, "Bandpass 24");
        r.setParameter ("filter_cutoff", 920);
        r.setParameter ("filter_resonance", 0.26f);
        writeLfo (r, "lfoA", true, "Triangle", "Sine", "1/8", 0.12f, 0.22f, 0.6f, 0.05f);
        writeDistortion (r, 0.14f, 0.3f, "Warm Tape", -0.2f);
    } },
    { "Granite Club 808", [] (PresetRecord& r) {
        // This entry changes only a handful of values on top of the family sound. It turns oscC on
        // and sets its wave to 8.
        r.setParameter ("filter_cutoff", 1050);
        r.setParameter ("oscB_level", 0.42f);
        r.setParameter ("oscC_enabled", 1);
        r.setParameter ("oscC_level", 0.16f);
        setOscillatorWave (r, "oscC", 8);
        writeDistortion (r, 0.22f, 0.4f, "Asymmetric Drive", -0.26f);
    } },
    { "Prism Dot Pluck", [] (PresetRecord& r) {
        // Both oscillators and the filter are rewritten, and delay and reverb are given nonzero
        // mixes, unlike the dry plucks below.
        writeOscillator (r, "oscA", true, 19, 0, 0, 0.52f, 1, 0, 0.1f, 0.48f, "Phase Bend", 0.18f, 0.06f);
        writeOscillator (r, "oscB", true, 22, 12, -4, 0.18f, 1, 0, 0.1f, 0.22f, "None", 0, 0);
        setFilterModel (r, "Bandpass 12");
        r.setParameter ("filter_cutoff", 2600);
        r.setParameter ("filter_resonance", 0.34f);
        writeDualDelay (r, 0.24f, 0.42f, "1/8", "1/4", true, false);
        writeReverb (r, 0.28f, 4.4f, "Plate", 180, 10200);
    } },
    { "Crystal House Pluck", [] (PresetRecord& r) {
        writeOscillator (r, "oscA", true, 10, 0, 0, 0.28f, 1, 0, 0.04f, 0.52f, "Soft Drive", 0.05f, 0.02f);
        writeOscillator (r, "oscB", true, 4, 12, 3, 0.2f, 1, 0, 0.06f, 0.18f, "Pulse Width", 0.1f, 0.08f);
        setFilterModel (r, "Vintage Lowpass");
        r.setParameter ("filter_cutoff", 1450);
        r.setParameter ("filter_resonance", 0.12f);
        writeEnvelope (r, "envA", 0.006f, 0.18f, 0.1f, 0.22f, 0, 0.86f, 0.5f);
        writeDualDelay (r, 0.14f, 0.26f, "1/8", "1/4", false, false);
        writeReverb (r, 0.16f, 2, "Room", 180, 9800);
        writeChorus (r, 0.08f, 0.2f, 4);
    } },
    { "Flux Acid Pluck", dryShortPluck },
    { "Halo Snap Pluck", dryShortPluck },
    { "Ocean Bloom Pad", [] (PresetRecord& r) {
        // The direct delay_mix_l and delay_mix_r writes come after writeDualDelay, so they stand
        // over anything it set, and the two sides end at different levels.
        writeDualDelay (r, 0.2f, 0.34f, "1/4", "1/2", true, false);
        writeReverb (r, 0.3f, 4.6f, "Cave", 220, 8600);
        writeChorus (r, 0.24f, 0.58f, 6);
        r.setParameter ("reverb_width", 0.95f);
        r.setParameter ("reverb_modulate", 0.18f);
        r.setParameter ("oscA_stereo_spread", 0.88f);
        r.setParameter ("oscB_stereo_spread", 0.82f);
        r.setParameter ("oscC_stereo_spread", 0.62f);
        r.setParameter ("oscA_balance", 0.34f);
        r.setParameter ("oscB_balance", -0.38f);
        r.setParameter ("oscC_balance", 0.26f);
        r.setParameter ("oscA_unison_detune", 0.3f);
        r.setParameter ("oscB_unison_detune", 0.26f);
        r.setParameter ("delay_mix_l", 0.12f);
        r.setParameter ("delay_mix_r", 0.22f);
        r.setParameter ("delay_feedback_l", 0.28f);
        r.setParameter ("delay_feedback_r", 0.34f);
        // The envelope is written last, after the stereo and delay values.
        writeEnvelope (r, "envA", 0.56f, 1.1f, 0.76f, 3.2f, 0, 0.84f, 0.24f);
    } },
    { "Vapor Motion Pad", [] (PresetRecord& r) {
        // Clears delay, reverb and chorus in the same way as dryShortPluck, passing 1 instead of
        // 0.8 to writeReverb, then sets its own envelope and cutoff.
        writeDualDelay (r, 0, 0, "1/8", "1/4", false, false);
        writeReverb (r, 0, 1, "Room", 160, 11000);
        writeChorus (r, 0, 0.1f, 4);
        writeEnvelope (r, "envA", 0.2f, 0.55f, 0.58f, 0.7f, 0, 0.86f, 0.28f);
        r.setParameter ("filter_cutoff", 1500);
    } },
};
// clang-format on
} // namespace

// Stops at the first match, so a name listed twice would only ever run its first entry.
void applyNameTweaks (PresetRecord& record)
{
    for (const auto& tweak : nameTweaks)
    {
        if (record.name == tweak.name)
        {
            tweak.apply (record);
            return;
        }
    }
}
} // namespace rsq::presets
