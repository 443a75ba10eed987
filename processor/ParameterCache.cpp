/*
 * Looks up, once, the raw value storage behind each synth parameter and keeps the pointers in
 * ParameterCache's groups, so later reads need no string lookup. Each ID is built from a section
 * prefix, an optional letter or 1-based number, and a suffix: oscillator index 1 with letter "B"
 * reads "oscB_semi", and FX slot index 2 reads "fx3_mix". bind walks the groups one after another,
 * and each lookup stands alone, so their order carries no meaning. The pointers refer to storage
 * owned by the AudioProcessorValueTreeState, so they are only usable while that state lives and
 * its parameters have been created.
 */
#include "processor/ParameterCache.h"

#include "processor/ParameterSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace rsq::params
{
namespace
{
    // Every ID in this file passes through here. JUCE returns a null pointer when no parameter has
    // the ID, and the null is stored as it is, so a misspelt ID shows up only when the pointer is
    // read.
    ValuePointer lookUp (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    {
        return state.getRawParameterValue (id);
    }

    // Used for both filters, with prefix "filter" for the first and "filter2" for the second;
    // "filter2" plus "_cutoff" gives "filter2_cutoff".
    void bindFilterParameters (FilterPointers& group, juce::AudioProcessorValueTreeState& state,
                               const juce::String& prefix)
    {
        // The lambda captures state and prefix by reference, so it is only valid inside this call.
        const auto at = [&] (const char* suffix) { return lookUp (state, prefix + suffix); };
        group.enabled = at ("_enabled");
        group.type = at ("_type");
        group.cutoff = at ("_cutoff");
        group.resonance = at ("_resonance");
        group.drive = at ("_drive");
        group.treble = at ("_treble");
        group.envAmount = at ("_env_amount");
        group.keyfollow = at ("_keyfollow");
    }
} // namespace

// The prefix carries the section letter, so "oscC" and "_wave_index" give "oscC_wave_index".
void bindOscillatorParameters (OscillatorPointers& group, juce::AudioProcessorValueTreeState& state,
                               const juce::String& prefix)
{
    const auto at = [&] (const char* suffix) { return lookUp (state, prefix + suffix); };
    group.enabled = at ("_enabled");
    group.waveCategory = at ("_wave_category");
    group.waveIndex = at ("_wave_index");
    group.semi = at ("_semi");
    group.cent = at ("_cent");
    group.morph = at ("_morph");
    group.phase = at ("_phase");
    group.randomPhase = at ("_random_phase");
    group.drift = at ("_drift");
    group.unisonVoices = at ("_unison_voices");
    group.unisonDetune = at ("_unison_detune");
    group.stereoSpread = at ("_stereo_spread");
    group.toneBass = at ("_tone_bass");
    group.toneTreble = at ("_tone_treble");
    group.shapeType = at ("_shape_type");
    group.shapeAmount1 = at ("_shape_amount_1");
    group.shapeAmount2 = at ("_shape_amount_2");
    group.balance = at ("_balance");
    group.level = at ("_level");
    group.filterDestination = at ("_filter_destination");
}

// Insert parameter numbers are plain integers starting at 1 ("insert_param_1", "insert_param_2",
// and so on). FX slots and step sequences build theirs with twoDigitIndex instead.
void bindInsertParameters (InsertPointers& group, juce::AudioProcessorValueTreeState& state)
{
    group.enabled = lookUp (state, "insert_enabled");
    group.type = lookUp (state, "insert_type");
    group.mix = lookUp (state, "insert_mix");
    // The number of IDs follows the size of group.params. A group larger than the set of declared
    // parameters is left with null pointers at its end.
    for (int i = 0; i < (int) group.params.size(); ++i)
        group.params[(size_t) i] = lookUp (state, "insert_param_" + juce::String (i + 1));
}

void bindDistortionParameters (DistortionPointers& group, juce::AudioProcessorValueTreeState& state)
{
    group.mix = lookUp (state, "dist_mix");
    group.drive = lookUp (state, "dist_drive");
    group.postGain = lookUp (state, "dist_post_gain");
    group.eqFreq = lookUp (state, "dist_eq_freq");
    group.eqBoost = lookUp (state, "dist_eq_boost");
    group.type = lookUp (state, "dist_type");
    group.tone = lookUp (state, "dist_tone");
    group.oversampling = lookUp (state, "dist_oversampling");
}

// slotNumber is 1-based, matching the "fx1" through "fx6" prefixes the Init patch writes. Each
// slot param suffix is built with twoDigitIndex (i + 1).
void bindFxSlotParameters (FxSlotPointers& group, juce::AudioProcessorValueTreeState& state, int slotNumber)
{
    const auto prefix = "fx" + juce::String (slotNumber);
    group.enabled = lookUp (state, prefix + "_enabled");
    group.type = lookUp (state, prefix + "_type");
    group.mix = lookUp (state, prefix + "_mix");
    group.toMaster = lookUp (state, prefix + "_to_master");
    for (int i = 0; i < (int) group.params.size(); ++i)
        group.params[(size_t) i] = lookUp (state, prefix + "_param_" + twoDigitIndex (i + 1));
}

void bindDelayParameters (DelayPointers& group, juce::AudioProcessorValueTreeState& state)
{
    // Joins a stem with a side suffix: "delay_time" with "_l" gives "delay_time_l". This keeps the
    // left and right blocks below in step with each other.
    const auto line = [&] (const char* stem, const char* side) { return lookUp (state, juce::String (stem) + side); };

    group.mixL = line ("delay_mix", "_l");
    group.syncL = line ("delay_sync", "_l");
    group.timeL = line ("delay_time", "_l");
    group.feedbackL = line ("delay_feedback", "_l");
    group.offsetL = line ("delay_offset", "_l");
    group.filterTypeL = line ("delay_filter_type", "_l");
    group.filterFreqL = line ("delay_filter_freq", "_l");
    group.filterResoL = line ("delay_filter_reso", "_l");
    group.dotL = line ("delay_dot", "_l");
    group.triL = line ("delay_tri", "_l");

    group.mixR = line ("delay_mix", "_r");
    group.syncR = line ("delay_sync", "_r");
    group.timeR = line ("delay_time", "_r");
    group.feedbackR = line ("delay_feedback", "_r");
    group.offsetR = line ("delay_offset", "_r");
    group.filterTypeR = line ("delay_filter_type", "_r");
    group.filterFreqR = line ("delay_filter_freq", "_r");
    group.filterResoR = line ("delay_filter_reso", "_r");
    group.dotR = line ("delay_dot", "_r");
    group.triR = line ("delay_tri", "_r");

    // These four settings have no side suffix and are shared by both delay lines.
    group.saturate = lookUp (state, "delay_saturate");
    group.saturationType = lookUp (state, "delay_saturation_type");
    group.modAmount = lookUp (state, "delay_mod_amount");
    group.crossFeedback = lookUp (state, "delay_cross_feedback");
}

void bindReverbParameters (ReverbPointers& group, juce::AudioProcessorValueTreeState& state)
{
    group.type = lookUp (state, "reverb_type");
    group.mix = lookUp (state, "reverb_mix");
    group.predelay = lookUp (state, "reverb_predelay");
    group.decay = lookUp (state, "reverb_decay");
    group.feedback = lookUp (state, "reverb_feedback");
    group.earlyLate = lookUp (state, "reverb_early_late");
    group.damp = lookUp (state, "reverb_damp");
    group.modulate = lookUp (state, "reverb_modulate");
    group.lowCut = lookUp (state, "reverb_low_cut");
    group.highCut = lookUp (state, "reverb_high_cut");
    group.size = lookUp (state, "reverb_size");
    group.width = lookUp (state, "reverb_width");
    group.diffusion = lookUp (state, "reverb_diffusion");
}

void bindEqParameters (EqPointers& group, juce::AudioProcessorValueTreeState& state)
{
    // The band count is fixed at three here rather than read from the arrays. Bands are numbered 1
    // to 3 in the IDs but stored at indices 0 to 2, so band index 0 reads "eq_band1_gain".
    for (size_t band = 0; band < 3; ++band)
    {
        const auto prefix = "eq_band" + juce::String ((int) band + 1);
        group.freq[band] = lookUp (state, prefix + "_freq");
        group.q[band] = lookUp (state, prefix + "_q");
        group.gain[band] = lookUp (state, prefix + "_gain");
        group.type[band] = lookUp (state, prefix + "_type");
    }
    // The output gain belongs to the whole EQ, so it is looked up once outside the band loop.
    group.outputGain = lookUp (state, "eq_output_gain");
}

void bindChorusParameters (ChorusPointers& group, juce::AudioProcessorValueTreeState& state)
{
    group.mix = lookUp (state, "chorus_mix");
    group.depth = lookUp (state, "chorus_depth");
    group.feedback = lookUp (state, "chorus_feedback");
    group.predelay = lookUp (state, "chorus_predelay");
    group.voices = lookUp (state, "chorus_voices");
    group.rate = lookUp (state, "chorus_rate");
    group.shift1 = lookUp (state, "chorus_shift1");
    group.shift2 = lookUp (state, "chorus_shift2");
    group.offset = lookUp (state, "chorus_offset");
    group.lowCut = lookUp (state, "chorus_low_cut");
    group.highCut = lookUp (state, "chorus_high_cut");
}

void bindSaturatorParameters (SaturatorPointers& group, juce::AudioProcessorValueTreeState& state)
{
    group.mix = lookUp (state, "mbsat_mix");
    group.bands = lookUp (state, "mbsat_bands");
    group.quality = lookUp (state, "mbsat_quality");
    group.type = lookUp (state, "mbsat_type");
    group.lowDrive = lookUp (state, "mbsat_low_drive");
    group.midDrive = lookUp (state, "mbsat_mid_drive");
    group.highDrive = lookUp (state, "mbsat_high_drive");
    group.airDrive = lookUp (state, "mbsat_air_drive");
    group.globalDrive = lookUp (state, "mbsat_global_drive");
    group.outputGain = lookUp (state, "mbsat_output_gain");
}

// The prefix includes the envelope letter, so "envA" and "_attack_slope" give "envA_attack_slope".
void bindEnvelopeParameters (EnvelopePointers& group, juce::AudioProcessorValueTreeState& state,
                             const juce::String& prefix)
{
    const auto at = [&] (const char* suffix) { return lookUp (state, prefix + suffix); };
    group.attack = at ("_attack");
    group.decay = at ("_decay");
    group.sustain = at ("_sustain");
    group.release = at ("_release");
    group.delay = at ("_delay");
    group.level = at ("_level");
    group.velocity = at ("_velocity");
    group.attackSlope = at ("_attack_slope");
    group.decaySlope = at ("_decay_slope");
    group.releaseSlope = at ("_release_slope");
}

// The prefix includes the LFO letter, so "lfoD" and "_sync_rate" give "lfoD_sync_rate".
void bindLfoParameters (LfoPointers& group, juce::AudioProcessorValueTreeState& state, const juce::String& prefix)
{
    const auto at = [&] (const char* suffix) { return lookUp (state, prefix + suffix); };
    group.enabled = at ("_enabled");
    group.waveA = at ("_wave_a");
    group.waveB = at ("_wave_b");
    group.xfade = at ("_xfade");
    group.rate = at ("_rate");
    group.sync = at ("_sync");
    group.syncRate = at ("_sync_rate");
    group.dot = at ("_dot");
    group.trip = at ("_trip");
    group.level = at ("_level");
    group.delay = at ("_delay");
    group.fade = at ("_fade");
    group.phaseA = at ("_phase_a");
    group.phaseB = at ("_phase_b");
    group.bendA = at ("_bend_a");
    group.bendB = at ("_bend_b");
    group.retrigger = at ("_retrigger");
    group.bipolar = at ("_bipolar");
}

void bindStepSequenceParameters (StepSequencePointers& group, juce::AudioProcessorValueTreeState& state,
                                 const juce::String& prefix)
{
    // This lambda takes a juce::String, unlike the others, because the step suffixes are built at
    // run time.
    const auto at = [&] (const juce::String& suffix) { return lookUp (state, prefix + suffix); };
    group.enabled = at ("_enabled");
    group.rate = at ("_rate");
    group.gate = at ("_gate");
    group.smooth = at ("_smooth");
    group.steps = at ("_steps");
    // Step IDs run from 1 to the size of stepValues, so index 0 reads the "_step_" ID for 1.
    for (int i = 0; i < (int) group.stepValues.size(); ++i)
        group.stepValues[(size_t) i] = at ("_step_" + twoDigitIndex (i + 1));
}

// routeNumber is 1-based: route 1 reads "mod1_amount" and "mod1_target".
void bindModSlotParameters (ModSlotPointers& group, juce::AudioProcessorValueTreeState& state, int routeNumber)
{
    const auto prefix = "mod" + juce::String (routeNumber);
    group.enabled = lookUp (state, prefix + "_enabled");
    group.amount = lookUp (state, prefix + "_amount");
    group.source = lookUp (state, prefix + "_source");
    group.target = lookUp (state, prefix + "_target");
    group.curve = lookUp (state, prefix + "_curve");
    group.bipolar = lookUp (state, prefix + "_bipolar");
}

// Every pointer this sets is overwritten by a fresh lookup, so calling bind again simply rebinds
// those pointers against the given state.
void ParameterCache::bind (juce::AudioProcessorValueTreeState& state)
{
    // Only four letters exist. The oscillator, envelope, LFO and step-sequence loops index this
    // table by their own array size, so none of those arrays may hold more than four groups.
    static constexpr const char* sectionLetters[] = { "A", "B", "C", "D" };

    for (size_t i = 0; i < oscillators.size(); ++i)
        bindOscillatorParameters (oscillators[i], state, juce::String ("osc") + sectionLetters[i]);

    // The two filters share one binder, and only the prefix tells them apart.
    bindFilterParameters (filters[0], state, "filter");
    bindFilterParameters (filters[1], state, "filter2");

    // These routing and output values sit outside every group and take unprefixed IDs.
    filterRouting = lookUp (state, "filter_routing");
    mixOrder = lookUp (state, "mix_order");
    pan = lookUp (state, "pan");
    gain = lookUp (state, "gain");

    bindInsertParameters (insert, state);
    bindDistortionParameters (distortion, state);

    // Array index i becomes slot number i + 1, so fxSlots[0] binds to the "fx1_" parameters.
    for (size_t i = 0; i < fxSlots.size(); ++i)
        bindFxSlotParameters (fxSlots[i], state, (int) i + 1);

    bindDelayParameters (delay, state);
    bindReverbParameters (reverb, state);
    bindEqParameters (eq, state);
    bindChorusParameters (chorus, state);
    bindSaturatorParameters (saturator, state);

    for (size_t i = 0; i < envelopes.size(); ++i)
        bindEnvelopeParameters (envelopes[i], state, juce::String ("env") + sectionLetters[i]);
    for (size_t i = 0; i < lfos.size(); ++i)
        bindLfoParameters (lfos[i], state, juce::String ("lfo") + sectionLetters[i]);
    for (size_t i = 0; i < stepSequences.size(); ++i)
        bindStepSequenceParameters (stepSequences[i], state, juce::String ("seq") + sectionLetters[i]);
    // Mod routes are numbered, not lettered, so their count is not limited by sectionLetters.
    for (size_t i = 0; i < modSlots.size(); ++i)
        bindModSlotParameters (modSlots[i], state, (int) i + 1);

    // Macros are numbered from 1 with plain integers: "global_macro_1", "global_macro_2", and so
    // on.
    for (size_t i = 0; i < macros.size(); ++i)
        macros[i] = lookUp (state, "global_macro_" + juce::String ((int) i + 1));

    keyRangeLow = lookUp (state, "key_range_low");
    keyRangeHigh = lookUp (state, "key_range_high");
    keyOffset = lookUp (state, "key_offset");
    // Pitch-bend and legato-time values are bound here even though the Init patch writes none of
    // them explicitly; they take the table defaults there.
    pitchbendDown = lookUp (state, "pitchbend_down");
    pitchbendUp = lookUp (state, "pitchbend_up");
    voicePolyphony = lookUp (state, "voice_polyphony");
    voiceMono = lookUp (state, "voice_mono");
    voiceLegato = lookUp (state, "voice_legato");
    voiceLegatoTime = lookUp (state, "voice_legato_time");

    // The mixmod, volmod and filtermod values are single parameters with flat IDs rather than
    // prefixed groups.
    mixmodPitch = lookUp (state, "mixmod_pitch");
    mixmodVoice = lookUp (state, "mixmod_voice");
    mixmodDelay = lookUp (state, "mixmod_delay");
    mixmodReverb = lookUp (state, "mixmod_reverb");
    volmodAttack = lookUp (state, "volmod_attack");
    volmodDecay = lookUp (state, "volmod_decay");
    volmodSustain = lookUp (state, "volmod_sustain");
    volmodRelease = lookUp (state, "volmod_release");
    filtermodAttack = lookUp (state, "filtermod_attack");
    filtermodDecay = lookUp (state, "filtermod_decay");
    filtermodSustain = lookUp (state, "filtermod_sustain");
    filtermodRelease = lookUp (state, "filtermod_release");
    filtermodCutoff = lookUp (state, "filtermod_cutoff");
    filtermodResonance = lookUp (state, "filtermod_resonance");
    filtermodEnvAmount = lookUp (state, "filtermod_env_amount");

    // Two of the three final IDs carry the "global_" prefix while cpu_quality does not, so the
    // field names do not map directly onto the IDs.
    masterGain = lookUp (state, "global_master_gain");
    threshold = lookUp (state, "global_threshold");
    cpuQuality = lookUp (state, "cpu_quality");
}
} // namespace rsq::params
