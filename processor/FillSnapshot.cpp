/*
 * The parameter cache's pointer groups become one dsp::ParameterSnapshot per call. fillSnapshot
 * walks each settings group and calls its read function, which reads every field through its
 * pointer and clamps numeric values to the field's range. After the raw values it derives summary
 * flags for active step sequences, active and per-sample modulation, and audible voice and effect
 * modifiers. It also copies cpuQuality into every filter. The block code calls it once per block
 * and hands the result, possibly lowered by adaptive quality, to the engine.
 */
#include "processor/ParameterCache.h"

#include <algorithm>
#include <cmath>

// The per-block fill runs on the audio thread: one pointer load and one value load per parameter,
// no allocation, no lock, no string work.
//
// Every reader starts from a default-constructed record, whose member initialisers are the
// fallbacks, and passes each field's current value as the fallback for its own parameter.

namespace rsq::params
{
namespace
{
    using dsp::readBoolParameter;
    using dsp::readFloatParameter;
    using dsp::readIntParameter;

    // Clamping comes after the read, so a stored index beyond its list lands on the nearest end.
    // For example, 40 read for a 0..17 field becomes 17.
    int readInt (ValuePointer value, int fallback, int lowest, int highest) noexcept
    {
        return std::clamp (readIntParameter (value, fallback), lowest, highest);
    }

    // Voice-count choices whose index 0 means one voice.
    int readCount (ValuePointer value, int fallbackCount, int lowest, int highest) noexcept
    {
        // The fallback count is turned into an index before the read and the result back into a
        // count. A fallback of 4 passes index 3, and a returned 3 gives 4 again; a read of 7 gives
        // 8, which is the 1..8 ceiling.
        return std::clamp (readIntParameter (value, fallbackCount - 1) + 1, lowest, highest);
    }

    // std::clamp returns its value unchanged when both comparisons are false, so a NaN reading
    // passes through as NaN. A 1.3 for a 0..1 field becomes 1.0.
    float readFloat (ValuePointer value, float fallback, float lowest, float highest) noexcept
    {
        return std::clamp (readFloatParameter (value, fallback), lowest, highest);
    }

    // Index of "None", the last filter model.
    constexpr int noFilterType = 55;

    // Route targets "FX1 Mix" .. "Chorus Depth" act on the effects rack, which then has to follow
    // the modulation sample by sample.
    constexpr int firstEffectTarget = 62;
    // Both ends are inclusive: 62 and 67 count. The route reader clamps targets to 67, so nothing
    // above the run reaches the test.
    constexpr int lastEffectTarget = 67;

    // A modifier below this is inaudible; the engine skips its stage.
    constexpr float modifierThreshold = 0.00001f;

    // The test is strictly greater, so exactly 0.00001 counts as silent while -0.02 counts as
    // audible, since the sign is dropped.
    bool isAudible (float modifier) noexcept { return std::abs (modifier) > modifierThreshold; }
} // namespace

// Integer fields stay choice indices except unisonVoices, which readCount turns from index into a
// 1..8 count.
dsp::OscillatorSettings readOscillatorSettings (const OscillatorPointers& p) noexcept
{
    dsp::OscillatorSettings s;
    s.enabled = readBoolParameter (p.enabled, s.enabled);
    s.waveCategory = readInt (p.waveCategory, s.waveCategory, 0, 2);
    s.waveIndex = readInt (p.waveIndex, s.waveIndex, 0, 17);
    s.semi = readInt (p.semi, s.semi, -36, 36);
    s.cent = readFloat (p.cent, s.cent, -100.0f, 100.0f);
    s.morph = readFloat (p.morph, s.morph, 0.0f, 1.0f);
    s.phase = readFloat (p.phase, s.phase, 0.0f, 1.0f);
    s.randomPhase = readFloat (p.randomPhase, s.randomPhase, 0.0f, 1.0f);
    s.drift = readFloat (p.drift, s.drift, 0.0f, 1.0f);
    s.unisonVoices = readCount (p.unisonVoices, s.unisonVoices, 1, 8);
    s.unisonDetune = readFloat (p.unisonDetune, s.unisonDetune, 0.0f, 1.0f);
    s.stereoSpread = readFloat (p.stereoSpread, s.stereoSpread, 0.0f, 1.0f);
    s.toneBass = readFloat (p.toneBass, s.toneBass, -1.0f, 1.0f);
    s.toneTreble = readFloat (p.toneTreble, s.toneTreble, -1.0f, 1.0f);
    s.shapeType = readInt (p.shapeType, s.shapeType, 0, 16);
    s.shapeAmount1 = readFloat (p.shapeAmount1, s.shapeAmount1, 0.0f, 1.0f);
    s.shapeAmount2 = readFloat (p.shapeAmount2, s.shapeAmount2, 0.0f, 1.0f);
    s.balance = readFloat (p.balance, s.balance, -1.0f, 1.0f);
    s.level = readFloat (p.level, s.level, 0.0f, 1.0f);
    s.filterDestination = readInt (p.filterDestination, s.filterDestination, 0, 2);
    return s;
}

// The filter's quality field is not read here; fillSnapshot overwrites it from cpuQuality after
// all filters are filled.
dsp::FilterSettings readFilterSettings (const FilterPointers& p) noexcept
{
    dsp::FilterSettings s;
    // Read before the enable, because the enable below depends on it.
    s.type = readInt (p.type, s.type, 0, noFilterType);
    // "None" switches the filter off whatever its enable says.
    s.enabled = readBoolParameter (p.enabled, s.enabled) && s.type != noFilterType;
    s.cutoff = readFloat (p.cutoff, s.cutoff, 20.0f, 20000.0f);
    s.resonance = readFloat (p.resonance, s.resonance, 0.0f, 1.0f);
    s.drive = readFloat (p.drive, s.drive, 0.0f, 1.0f);
    s.treble = readFloat (p.treble, s.treble, -1.0f, 1.0f);
    s.envAmount = readFloat (p.envAmount, s.envAmount, -1.0f, 1.0f);
    s.keyfollow = readFloat (p.keyfollow, s.keyfollow, 0.0f, 1.0f);
    return s;
}

// Every insert param is a normalised 0..1 value here, whatever the insert type.
dsp::InsertSettings readInsertSettings (const InsertPointers& p) noexcept
{
    dsp::InsertSettings s;
    s.enabled = readBoolParameter (p.enabled, s.enabled);
    s.type = readInt (p.type, s.type, 0, 16);
    s.mix = readFloat (p.mix, s.mix, 0.0f, 1.0f);
    for (size_t i = 0; i < s.params.size(); ++i)
        s.params[i] = readFloat (p.params[i], s.params[i], 0.0f, 1.0f);
    return s;
}

// oversampling 0..2 is the field the adaptive path later caps at the lowered cpuQuality.
dsp::DistortionSettings readDistortionSettings (const DistortionPointers& p) noexcept
{
    dsp::DistortionSettings s;
    s.mix = readFloat (p.mix, s.mix, 0.0f, 1.0f);
    s.drive = readFloat (p.drive, s.drive, 0.0f, 1.0f);
    s.postGain = readFloat (p.postGain, s.postGain, -24.0f, 24.0f);
    s.eqFreq = readFloat (p.eqFreq, s.eqFreq, 20.0f, 20000.0f);
    s.eqBoost = readFloat (p.eqBoost, s.eqBoost, -24.0f, 24.0f);
    s.type = readInt (p.type, s.type, 0, 5);
    s.tone = readFloat (p.tone, s.tone, -1.0f, 1.0f);
    s.oversampling = readInt (p.oversampling, s.oversampling, 0, 2);
    return s;
}

// mix is what the render-cost estimate checks, needing more than 0.0001, before a slot adds to the
// effect load.
dsp::FxSlotSettings readFxSlotSettings (const FxSlotPointers& p) noexcept
{
    dsp::FxSlotSettings s;
    s.enabled = readBoolParameter (p.enabled, s.enabled);
    s.type = readInt (p.type, s.type, 0, 8);
    s.mix = readFloat (p.mix, s.mix, 0.0f, 1.0f);
    s.toMaster = readFloat (p.toMaster, s.toMaster, 0.0f, 1.0f);
    for (size_t i = 0; i < s.params.size(); ++i)
        s.params[i] = readFloat (p.params[i], s.params[i], 0.0f, 1.0f);
    return s;
}

// The left and right sides are read separately with the same ranges. Both feedbacks and the
// cross-feedback stop at 0.95, so none of them reaches 1.
dsp::DelaySettings readDelaySettings (const DelayPointers& p) noexcept
{
    dsp::DelaySettings s;
    s.mixL = readFloat (p.mixL, s.mixL, 0.0f, 1.0f);
    s.syncL = readBoolParameter (p.syncL, s.syncL);
    s.timeL = readInt (p.timeL, s.timeL, 0, 7);
    s.feedbackL = readFloat (p.feedbackL, s.feedbackL, 0.0f, 0.95f);
    s.offsetL = readFloat (p.offsetL, s.offsetL, -1.0f, 1.0f);
    s.filterTypeL = readInt (p.filterTypeL, s.filterTypeL, 0, 55);
    s.filterFreqL = readFloat (p.filterFreqL, s.filterFreqL, 20.0f, 20000.0f);
    s.filterResoL = readFloat (p.filterResoL, s.filterResoL, 0.0f, 1.0f);
    s.dotL = readBoolParameter (p.dotL, s.dotL);
    s.triL = readBoolParameter (p.triL, s.triL);

    s.mixR = readFloat (p.mixR, s.mixR, 0.0f, 1.0f);
    s.syncR = readBoolParameter (p.syncR, s.syncR);
    s.timeR = readInt (p.timeR, s.timeR, 0, 7);
    s.feedbackR = readFloat (p.feedbackR, s.feedbackR, 0.0f, 0.95f);
    s.offsetR = readFloat (p.offsetR, s.offsetR, -1.0f, 1.0f);
    s.filterTypeR = readInt (p.filterTypeR, s.filterTypeR, 0, 55);
    s.filterFreqR = readFloat (p.filterFreqR, s.filterFreqR, 20.0f, 20000.0f);
    s.filterResoR = readFloat (p.filterResoR, s.filterResoR, 0.0f, 1.0f);
    s.dotR = readBoolParameter (p.dotR, s.dotR);
    s.triR = readBoolParameter (p.triR, s.triR);

    s.saturate = readFloat (p.saturate, s.saturate, 0.0f, 1.0f);
    s.saturationType = readInt (p.saturationType, s.saturationType, 0, 4);
    s.modAmount = readFloat (p.modAmount, s.modAmount, 0.0f, 1.0f);
    s.crossFeedback = readFloat (p.crossFeedback, s.crossFeedback, 0.0f, 0.95f);
    return s;
}

// lowCut tops out at 1000 and highCut starts there, so the low cut can never sit above the high
// cut. decay never falls below 0.2.
dsp::ReverbSettings readReverbSettings (const ReverbPointers& p) noexcept
{
    dsp::ReverbSettings s;
    s.type = readInt (p.type, s.type, 0, 3);
    s.mix = readFloat (p.mix, s.mix, 0.0f, 1.0f);
    s.predelay = readFloat (p.predelay, s.predelay, 0.0f, 0.25f);
    s.decay = readFloat (p.decay, s.decay, 0.2f, 10.0f);
    s.feedback = readFloat (p.feedback, s.feedback, 0.0f, 1.0f);
    s.earlyLate = readFloat (p.earlyLate, s.earlyLate, 0.0f, 1.0f);
    s.damp = readFloat (p.damp, s.damp, 0.0f, 1.0f);
    s.modulate = readFloat (p.modulate, s.modulate, 0.0f, 1.0f);
    s.lowCut = readFloat (p.lowCut, s.lowCut, 20.0f, 1000.0f);
    s.highCut = readFloat (p.highCut, s.highCut, 1000.0f, 20000.0f);
    s.size = readFloat (p.size, s.size, 0.0f, 1.0f);
    s.width = readFloat (p.width, s.width, 0.0f, 1.0f);
    s.diffusion = readFloat (p.diffusion, s.diffusion, 0.0f, 1.0f);
    return s;
}

// Four readings per band, with the band count taken from the snapshot's own array.
dsp::EqSettings readEqSettings (const EqPointers& p) noexcept
{
    dsp::EqSettings s;
    for (size_t band = 0; band < s.bands.size(); ++band)
    {
        auto& b = s.bands[band];
        b.freq = readFloat (p.freq[band], b.freq, 20.0f, 20000.0f);
        b.q = readFloat (p.q[band], b.q, 0.1f, 18.0f);
        b.gain = readFloat (p.gain[band], b.gain, -24.0f, 24.0f);
        b.type = readInt (p.type[band], b.type, 0, 5);
    }
    s.outputGain = readFloat (p.outputGain, s.outputGain, -24.0f, 24.0f);
    return s;
}

// voices goes through readCount like the unison count, so index 0 is one voice. feedback is
// signed, and the cut split at 1000 matches the reverb's.
dsp::ChorusSettings readChorusSettings (const ChorusPointers& p) noexcept
{
    dsp::ChorusSettings s;
    s.mix = readFloat (p.mix, s.mix, 0.0f, 1.0f);
    s.depth = readFloat (p.depth, s.depth, 0.0f, 1.0f);
    s.feedback = readFloat (p.feedback, s.feedback, -0.95f, 0.95f);
    s.predelay = readFloat (p.predelay, s.predelay, 0.0f, 0.05f);
    s.voices = readCount (p.voices, s.voices, 1, 8);
    s.rate = readFloat (p.rate, s.rate, 0.01f, 10.0f);
    s.shift1 = readFloat (p.shift1, s.shift1, -1.0f, 1.0f);
    s.shift2 = readFloat (p.shift2, s.shift2, -1.0f, 1.0f);
    s.offset = readFloat (p.offset, s.offset, -1.0f, 1.0f);
    s.lowCut = readFloat (p.lowCut, s.lowCut, 20.0f, 1000.0f);
    s.highCut = readFloat (p.highCut, s.highCut, 1000.0f, 20000.0f);
    return s;
}

// quality 0..2 is later capped at the lowered cpuQuality by the adaptive path.
dsp::SaturatorSettings readSaturatorSettings (const SaturatorPointers& p) noexcept
{
    dsp::SaturatorSettings s;
    s.mix = readFloat (p.mix, s.mix, 0.0f, 1.0f);
    s.bands = readInt (p.bands, s.bands, 0, 2);
    s.quality = readInt (p.quality, s.quality, 0, 2);
    s.type = readInt (p.type, s.type, 0, 5);
    s.lowDrive = readFloat (p.lowDrive, s.lowDrive, 0.0f, 1.0f);
    s.midDrive = readFloat (p.midDrive, s.midDrive, 0.0f, 1.0f);
    s.highDrive = readFloat (p.highDrive, s.highDrive, 0.0f, 1.0f);
    s.airDrive = readFloat (p.airDrive, s.airDrive, 0.0f, 1.0f);
    s.globalDrive = readFloat (p.globalDrive, s.globalDrive, 0.0f, 1.0f);
    s.outputGain = readFloat (p.outputGain, s.outputGain, -24.0f, 24.0f);
    return s;
}

// Attack, decay and release have a 0.001 floor, so none reads as zero. Release reaches 20, while
// attack and decay stop at 10.
dsp::EnvelopeSettings readEnvelopeSettings (const EnvelopePointers& p) noexcept
{
    dsp::EnvelopeSettings s;
    s.attack = readFloat (p.attack, s.attack, 0.001f, 10.0f);
    s.decay = readFloat (p.decay, s.decay, 0.001f, 10.0f);
    s.sustain = readFloat (p.sustain, s.sustain, 0.0f, 1.0f);
    s.release = readFloat (p.release, s.release, 0.001f, 20.0f);
    s.delay = readFloat (p.delay, s.delay, 0.0f, 5.0f);
    s.level = readFloat (p.level, s.level, 0.0f, 1.0f);
    s.velocity = readFloat (p.velocity, s.velocity, 0.0f, 1.0f);
    s.attackSlope = readFloat (p.attackSlope, s.attackSlope, -1.0f, 1.0f);
    s.decaySlope = readFloat (p.decaySlope, s.decaySlope, -1.0f, 1.0f);
    s.releaseSlope = readFloat (p.releaseSlope, s.releaseSlope, -1.0f, 1.0f);
    return s;
}

dsp::LfoSettings readLfoSettings (const LfoPointers& p) noexcept
{
    dsp::LfoSettings s;
    s.enabled = readBoolParameter (p.enabled, s.enabled);
    s.waveA = readInt (p.waveA, s.waveA, 0, 31);
    s.waveB = readInt (p.waveB, s.waveB, 0, 31);
    s.xfade = readFloat (p.xfade, s.xfade, 0.0f, 1.0f);
    s.rate = readFloat (p.rate, s.rate, 0.05f, 40.0f);
    s.sync = readBoolParameter (p.sync, s.sync);
    s.syncRate = readInt (p.syncRate, s.syncRate, 0, 16);
    s.dot = readBoolParameter (p.dot, s.dot);
    s.trip = readBoolParameter (p.trip, s.trip);
    s.level = readFloat (p.level, s.level, 0.0f, 1.0f);
    s.delay = readFloat (p.delay, s.delay, 0.0f, 5.0f);
    s.fade = readFloat (p.fade, s.fade, 0.0f, 5.0f);
    s.phaseA = readFloat (p.phaseA, s.phaseA, 0.0f, 1.0f);
    s.phaseB = readFloat (p.phaseB, s.phaseB, 0.0f, 1.0f);
    s.bendA = readFloat (p.bendA, s.bendA, -1.0f, 1.0f);
    s.bendB = readFloat (p.bendB, s.bendB, -1.0f, 1.0f);
    s.retrigger = readBoolParameter (p.retrigger, s.retrigger);
    s.bipolar = readBoolParameter (p.bipolar, s.bipolar);
    return s;
}

// steps is at least 1. Every element of stepValues is read, whatever steps says.
dsp::StepSequenceSettings readStepSequenceSettings (const StepSequencePointers& p) noexcept
{
    dsp::StepSequenceSettings s;
    s.enabled = readBoolParameter (p.enabled, s.enabled);
    s.rate = readInt (p.rate, s.rate, 0, 8);
    s.gate = readFloat (p.gate, s.gate, 0.0f, 1.0f);
    s.smooth = readFloat (p.smooth, s.smooth, 0.0f, 1.0f);
    s.steps = readInt (p.steps, s.steps, 1, 16);
    for (size_t i = 0; i < s.stepValues.size(); ++i)
        s.stepValues[i] = readFloat (p.stepValues[i], s.stepValues[i], -1.0f, 1.0f);
    return s;
}

// The target clamp keeps every route inside 0..67, the range fillSnapshot compares against the
// effect-target run.
dsp::ModSlotSettings readModSlotSettings (const ModSlotPointers& p) noexcept
{
    dsp::ModSlotSettings s;
    s.enabled = readBoolParameter (p.enabled, s.enabled);
    s.amount = readFloat (p.amount, s.amount, -1.0f, 1.0f);
    s.source = readInt (p.source, s.source, 0, 28);
    s.target = readInt (p.target, s.target, 0, 67);
    s.curve = readFloat (p.curve, s.curve, -1.0f, 1.0f);
    s.bipolar = readBoolParameter (p.bipolar, s.bipolar);
    return s;
}

// Each fill step reads into a fresh default snapshot, so a field no pointer group covers keeps its
// default.
dsp::ParameterSnapshot ParameterCache::fillSnapshot() const noexcept
{
    // Context block at its defaults, every summary flag false.
    dsp::ParameterSnapshot s;

    // The same index walks the cache's array and the snapshot's array, so each cache array must be
    // no longer than its snapshot counterpart.
    for (size_t i = 0; i < oscillators.size(); ++i)
        s.oscillators[i] = readOscillatorSettings (oscillators[i]);
    for (size_t i = 0; i < filters.size(); ++i)
        s.filters[i] = readFilterSettings (filters[i]);

    // Both are two-way switches held as 0 or 1.
    s.filterRouting = readInt (filterRouting, s.filterRouting, 0, 1);
    s.mixOrder = readInt (mixOrder, s.mixOrder, 0, 1);
    s.pan = readFloat (pan, s.pan, -1.0f, 1.0f);
    s.gain = readFloat (gain, s.gain, 0.0f, 1.0f);

    s.insert = readInsertSettings (insert);
    s.distortion = readDistortionSettings (distortion);
    for (size_t i = 0; i < fxSlots.size(); ++i)
        s.fxSlots[i] = readFxSlotSettings (fxSlots[i]);

    s.delay = readDelaySettings (delay);
    s.reverb = readReverbSettings (reverb);
    s.eq = readEqSettings (eq);
    s.chorus = readChorusSettings (chorus);
    s.saturator = readSaturatorSettings (saturator);

    for (size_t i = 0; i < envelopes.size(); ++i)
        s.envelopes[i] = readEnvelopeSettings (envelopes[i]);
    for (size_t i = 0; i < lfos.size(); ++i)
        s.lfos[i] = readLfoSettings (lfos[i]);

    for (size_t i = 0; i < stepSequences.size(); ++i)
    {
        s.stepSequences[i] = readStepSequenceSettings (stepSequences[i]);
        // OR across all sequences: one enabled sequence sets the flag, and it stays false only
        // when none is enabled.
        s.stepSequencesActive = s.stepSequencesActive || s.stepSequences[i].enabled;
    }

    for (size_t i = 0; i < modSlots.size(); ++i)
    {
        // route binds to the element just stored, so the checks below see the clamped target.
        const auto& route = s.modSlots[i] = readModSlotSettings (modSlots[i]);
        if (route.isActive())
        {
            s.modulationActive = true;
            // Example: a route targeting 65, "Reverb Mix", sets both flags, while one targeting
            // 39, "Filter Cutoff", sets only modulationActive.
            if (route.target >= firstEffectTarget && route.target <= lastEffectTarget)
                s.perSampleModulation = true;
        }
    }

    for (size_t i = 0; i < macros.size(); ++i)
        s.macros[i] = readFloat (macros[i], s.macros[i], 0.0f, 1.0f);

    // Each end is clamped on its own; nothing here keeps keyRangeLow at or below keyRangeHigh.
    s.keyRangeLow = readInt (keyRangeLow, s.keyRangeLow, 0, 127);
    s.keyRangeHigh = readInt (keyRangeHigh, s.keyRangeHigh, 0, 127);
    s.keyOffset = readInt (keyOffset, s.keyOffset, -24, 24);
    s.pitchbendDown = readInt (pitchbendDown, s.pitchbendDown, 0, 24);
    s.pitchbendUp = readInt (pitchbendUp, s.pitchbendUp, 0, 24);
    // The same 1..16 range the render-cost estimate clamps polyphony to.
    s.voicePolyphony = readInt (voicePolyphony, s.voicePolyphony, 1, 16);
    s.voiceMono = readBoolParameter (voiceMono, s.voiceMono);
    s.voiceLegato = readBoolParameter (voiceLegato, s.voiceLegato);
    s.voiceLegatoTime = readFloat (voiceLegatoTime, s.voiceLegatoTime, 0.0f, 1.0f);

    s.mixmodPitch = readFloat (mixmodPitch, s.mixmodPitch, -1.0f, 1.0f);
    s.mixmodVoice = readFloat (mixmodVoice, s.mixmodVoice, -1.0f, 1.0f);
    s.mixmodDelay = readFloat (mixmodDelay, s.mixmodDelay, -1.0f, 1.0f);
    s.mixmodReverb = readFloat (mixmodReverb, s.mixmodReverb, -1.0f, 1.0f);
    s.volmodAttack = readFloat (volmodAttack, s.volmodAttack, -1.0f, 1.0f);
    s.volmodDecay = readFloat (volmodDecay, s.volmodDecay, -1.0f, 1.0f);
    s.volmodSustain = readFloat (volmodSustain, s.volmodSustain, -1.0f, 1.0f);
    s.volmodRelease = readFloat (volmodRelease, s.volmodRelease, -1.0f, 1.0f);
    s.filtermodAttack = readFloat (filtermodAttack, s.filtermodAttack, -1.0f, 1.0f);
    s.filtermodDecay = readFloat (filtermodDecay, s.filtermodDecay, -1.0f, 1.0f);
    s.filtermodSustain = readFloat (filtermodSustain, s.filtermodSustain, -1.0f, 1.0f);
    s.filtermodRelease = readFloat (filtermodRelease, s.filtermodRelease, -1.0f, 1.0f);
    s.filtermodCutoff = readFloat (filtermodCutoff, s.filtermodCutoff, -1.0f, 1.0f);
    s.filtermodResonance = readFloat (filtermodResonance, s.filtermodResonance, -1.0f, 1.0f);
    s.filtermodEnvAmount = readFloat (filtermodEnvAmount, s.filtermodEnvAmount, -1.0f, 1.0f);

    s.masterGain = readFloat (masterGain, s.masterGain, 0.0f, 1.0f);
    s.threshold = readFloat (threshold, s.threshold, 0.0f, 1.0f);
    // This must be read before the loop below, which copies it into every filter.
    s.cpuQuality = readInt (cpuQuality, s.cpuQuality, 0, 2);

    for (auto& filter : s.filters)
        filter.quality = s.cpuQuality;

    // mixmodPitch takes no part in either flag.
    s.voiceModifiersActive = isAudible (s.mixmodVoice) || isAudible (s.volmodAttack) || isAudible (s.volmodDecay)
                             || isAudible (s.volmodSustain) || isAudible (s.volmodRelease)
                             || isAudible (s.filtermodAttack) || isAudible (s.filtermodDecay)
                             || isAudible (s.filtermodSustain) || isAudible (s.filtermodRelease)
                             || isAudible (s.filtermodCutoff) || isAudible (s.filtermodResonance)
                             || isAudible (s.filtermodEnvAmount);
    // Only the delay and reverb mix modifiers feed this flag, so mixmodDelay at 0.5 alone sets it.
    s.fxModifiersActive = isAudible (s.mixmodDelay) || isAudible (s.mixmodReverb);
    return s;
}
} // namespace rsq::params
