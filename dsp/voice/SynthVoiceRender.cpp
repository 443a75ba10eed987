/*
 * Renders one voice, one sample at a time. tick and tickPlanned choose the settings for the
 * sample: the raw snapshot, a copy modulated on every sample, or a copy kept current over the
 * block. renderSetUpSample then takes over. advanceControl steps glide, modulators and the
 * chord-onset counters and picks the filter qualities. Each sounding oscillator adds into one of
 * three buses. The filters run in parallel or in series. finishSample applies amplitude, pan,
 * saturation and the steal crossfade. prepareModulatedBlock must run before tickPlanned in a
 * block, because it fills modulatedSetup, modulationPlan and unmodulatedSettings.
 */
#include "dsp/voice/SynthVoice.h"
#include "dsp/voice/VoiceSettingsCopy.h"

#include "dsp/voice/VoiceRenderHelpers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

namespace rsq::dsp
{
namespace
{
    constexpr float releaseTailLevel = 0.002f;
    constexpr float twoPi = 6.2831853f;

    // Gives the fractional part in [0, 1), negative inputs included: -0.25 gives 0.75.
    float fractionOf (float x) noexcept { return x - std::floor (x); }

    // Replaces NaN and infinities with 0 so they never reach the output.
    float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }
} // namespace

using namespace voicerender;

// Called once per rendered sample. It advances glide, the modulators and the chord-onset counters,
// and returns this sample's frequency, envelope values, filter-2 cutoff offset, filter qualities
// and relief flags.
SynthVoice::SampleControl SynthVoice::advanceControl (const ParameterSnapshot& snapshot,
                                                      const int (&baseFilterQuality)[2], bool releaseTail) noexcept
{
    SampleControl control {};

    // Pitch and glide.
    if (glideSamplesLeft >= 1)
    {
        // Glide trace: with glideSamplesLeft at 3, two samples use the glideNote frequency and the
        // third snaps to glideTarget. That final frequency is stored, so later samples take the
        // plain branch without converting again.
        --glideSamplesLeft;
        glideNote += glideStep;
        if (glideSamplesLeft == 0)
        {
            glideNote = glideTarget;
            frequency = noteToFrequency (glideTarget);
            glideStep = 0.0f;
            control.baseFrequency = frequency;
        }
        else
        {
            control.baseFrequency = noteToFrequency (glideNote);
        }
    }
    else
    {
        control.baseFrequency = frequency;
    }

    // The modulators must tick before their values are read into the control.
    tickModulators (modulators, snapshot);
    control.envelopeA = modulators.envelopeValues[0];
    control.envelopeB = modulators.envelopeValues[1];
    // LFO 0 alone moves filter 2's cutoff, scaled by filter2LfoDepth. Filter 1 receives no LFO
    // offset.
    control.filter2CutoffModulation = modulators.lfoValues[0] * filter2LfoDepth;

    // Filter qualities: a quiet release tail needs no detail unless a filter rings by itself.
    const auto& filter1 = snapshot.filters[0];
    const auto& filter2 = snapshot.filters[1];
    // Quality 0 is used only when the caller allows the tail, the amplifier envelope is releasing
    // below 0.002, and neither filter self-oscillates.
    if (releaseTail && modulators.envelopes[0].stage == EnvelopeStage::release && control.envelopeA < releaseTailLevel
        && ! isSelfOscillatingFilter (filter1) && ! isSelfOscillatingFilter (filter2))
    {
        control.filterQuality[0] = control.filterQuality[1] = 0;
    }
    else
    {
        // Otherwise each filter takes the block's base quality, limited by its per-voice cap.
        control.filterQuality[0] = std::min (baseFilterQuality[0], filterQualityCap[0]);
        control.filterQuality[1] = std::min (baseFilterQuality[1], filterQualityCap[1]);
    }

    // Chord-onset stages: stage 2 follows stage 1.
    control.holdOn = chordHoldSamples > 0;
    bool relaxOn = false;
    if (control.holdOn)
    {
        // During the hold, a quality of 0 or more drops to -1. A value already below 0 is left as
        // it is.
        if (holdLowersFilter1 && control.filterQuality[0] >= 0)
            control.filterQuality[0] = -1;
        if (holdLowersFilter2 && control.filterQuality[1] >= 0)
            control.filterQuality[1] = -1;
        // The hold counts down first. Because of the else-if, the relax stage starts only once the
        // hold has reached 0.
        --chordHoldSamples;
    }
    else if (chordRelaxSamples > 0)
    {
        relaxOn = true;
        if (relaxLowersFilter1 && control.filterQuality[0] >= 0)
            control.filterQuality[0] = -1;
        if (relaxLowersFilter2 && control.filterQuality[1] >= 0)
            control.filterQuality[1] = -1;
        --chordRelaxSamples;
    }
    // relieved is true during the hold, during the relax stage, or while noteStartRelief remains.
    // It feeds modulationUpdateInterval.
    control.relieved = control.holdOn || relaxOn || noteStartRelief > 0;
    return control;
}

// Returns oscillator index's pitch ratio and fills local with its drifted phase, morph and treble.
// The drift values and the ratio each have their own countdown, so both are recomputed once per
// updateInterval calls and held in between.
float SynthVoice::prepareOscillatorSample (int index, const OscillatorSettings& settings, DriftedSettings& local,
                                           int updateInterval, float pitchCents) noexcept
{
    local = { settings.phase, settings.morph, settings.toneTreble };
    const bool drifting = settings.drift > driftThreshold;

    if (drifting)
    {
        if (oscDriftCountdown[index] < 1)
        {
            const float fs = static_cast<float> (sampleRate);
            const float d = std::clamp (settings.drift, 0.0f, 1.0f);
            // depth is (1.86 - 0.34 d) d. Drift 1 gives 1.52, and drift 0.5 gives 0.845.
            const float depth = (1.86f - 0.34f * d) * d;
            const float r = oscDriftRandom[index];
            // Each oscillator drifts at its own slow rate: |r| 0.02 + 0.052 Hz, plus 0.024 Hz per index.
            const float rateHz = std::abs (r) * 0.02f + static_cast<float> (index) * 0.024f + 0.052f;
            // The phase moves once per interval, so it advances by rate × interval / fs. Example:
            // r 0.5 at index 1 gives 0.01 + 0.024 + 0.052 = 0.086 Hz.
            oscDriftPhase[index] = fractionOf (oscDriftPhase[index] + rateHz * static_cast<float> (updateInterval) / fs);
            const float p = oscDriftPhase[index];
            const float s1 = std::sin (twoPi * p);
            const float s2 = std::sin (twoPi * (0.37f * p + 0.19f * r));
            const float s3 = std::sin (twoPi * (0.11f * r + 1.73f * p));
            // The cents offset adds three sines and a fixed share of r, all scaled by depth. The
            // phase, morph and treble offsets below all share m.
            driftCents[index] = (29.0f * s1 + 14.0f * s2 + 5.8f * s3 + 15.0f * r) * depth;
            // Soft waves drift less in timbre than bright ones.
            const float waveWeight = (settings.waveIndex == 0 || settings.waveIndex == 1) ? 0.55f : 1.0f;
            const float m = (0.58f * s1 + 0.36f * s2 + 0.16f * s3 + 0.28f * r) * depth * waveWeight;
            driftPhase[index] = 0.012f * m;
            driftMorph[index] = 0.044f * m;
            driftTreble[index] = 0.15f * m;
            oscDriftCountdown[index] = updateInterval;
        }
        --oscDriftCountdown[index];
        // The drifted phase wraps into [0, 1). Morph and treble are clamped to their ranges
        // instead.
        local.phase = fractionOf (local.phase + driftPhase[index]);
        local.morph = std::clamp (local.morph + driftMorph[index], 0.0f, 1.0f);
        local.toneTreble = std::clamp (local.toneTreble + driftTreble[index], -1.0f, 1.0f);
    }

    if (oscPitchCountdown[index] < 1)
    {
        // The cents add the semitones × 100, the cent setting, the global and per-oscillator
        // modulation pitch, the block's pitch offset and the drift. For example, semi 7 and cent 5
        // with everything else at 0 give 705.
        const float driftPart = drifting ? driftCents[index] : 0.0f;
        const float cents = static_cast<float> (settings.semi) * 100.0f + settings.cent + modulationOffsets.pitchCents
                          + modulationOffsets.oscPitchCents[static_cast<size_t> (index)] + pitchCents + driftPart;
        // The same cents give the same ratio: most recomputes find the pitch unchanged.
        if (! ratioCentsValid[index] || std::bit_cast<std::uint32_t> (cents) != std::bit_cast<std::uint32_t> (ratioCents[index]))
        {
            // The cents are compared by bit pattern, so only an identical float reuses the stored
            // ratio.
            ratioCents[index] = cents;
            ratioOfCents[index] = centsToRatio (cents);
            ratioCentsValid[index] = true;
        }
        oscPitchRatio[index] = ratioOfCents[index];
        oscPitchCountdown[index] = updateInterval;
    }
    // The countdown drops on every call, so with an interval of 4 the ratio is refreshed on every
    // fourth call.
    --oscPitchCountdown[index];
    return oscPitchRatio[index];
}

StereoSample SynthVoice::renderOscillator (int index, const OscillatorSettings& settings, float baseFrequency,
                                           int updateInterval, int quality, float pitchCents, int activeVoices) noexcept
{
    DriftedSettings drifted;
    const float ratio = prepareOscillatorSample (index, settings, drifted, updateInterval, pitchCents);
    StereoSample out {};
    // Without drift the drifted values are the settings' own: no copy needed.
    if (! (settings.drift > driftThreshold))
    {
        // Without drift the settings go straight to the oscillator, scaled to ratio × base
        // frequency.
        oscillators[index].render (out, settings, ratio * baseFrequency, activeVoices, quality);
        return out;
    }
    // With drift, a copy is rendered with its phase, morph and treble replaced by the drifted
    // values.
    OscillatorSettings local = settings;
    local.phase = drifted.phase;
    local.morph = drifted.morph;
    local.toneTreble = drifted.toneTreble;
    oscillators[index].render (out, local, ratio * baseFrequency, activeVoices, quality);
    return out;
}

StereoSample SynthVoice::runFilter1 (StereoSample in, const FilterSettings& settings, float envelopeB,
                                     const ParameterSnapshot& snapshot) noexcept
{
    // mixOrder 1 runs the insert before filter 1; any other value runs it after. Filter 1 always
    // gets a zero cutoff offset.
    if (snapshot.mixOrder == 1)
        return filters[0].processSample (insert.process (in, snapshot), settings, envelopeB, 0.0f, note);
    return insert.process (filters[0].processSample (in, settings, envelopeB, 0.0f, note), snapshot);
}

StereoSample SynthVoice::finishSample (StereoSample filtered, float envelopeA, const OutputGains& gains) noexcept
{
    // amp = declick x envA x poly x gain
    const float amp = declickLevel * envelopeA * gains.polyphony * gains.gain;
    // amp example: declick 0.5 × envelope 0.8 × polyphony 0.5 × gain 1 = 0.2. Each side is
    // saturated, panned, and zeroed if non-finite.
    float left = finiteOrZero (voiceSaturate (amp * filtered.left) * gains.panLeft);
    float right = finiteOrZero (voiceSaturate (amp * filtered.right) * gains.panRight);

    // The replaced note's last sample is held and faded out linearly on top of the new note.
    if (stealFade > 0.0f)
    {
        // The held stolen sample is scaled by stealFade, which drops by stealFadeStep on each
        // sample, and is added to the new note before saturating again.
        left = finiteOrZero (voiceSaturate (stealFade * stolenOutput[0] + left));
        right = finiteOrZero (voiceSaturate (stealFade * stolenOutput[1] + right));
        // Summing the step in float leaves a residue of a few ulps when the fade is a whole number
        // of samples (216 at 48 kHz); snap it so the fade ends on its last sample.
        stealFade -= stealFadeStep;
        if (stealFade < 0.5f * stealFadeStep)
            stealFade = 0.0f;
    }

    // The stored output is what repeatsHeldSample repeats on skipped samples.
    lastOutput[0] = left;
    lastOutput[1] = right;
    return { left, right };
}

// Computes the parts that stay fixed over a block: the base filter qualities and the pitch offset
// in cents.
SynthVoice::SampleSetup SynthVoice::sampleSetupOf (const ParameterSnapshot& snapshot,
                                                   const MidiControllerState& controllers) const noexcept
{
    SampleSetup setup {};
    baseFilterQualities (snapshot, sampleRate, setup.baseFilterQuality);
    setup.pitchCents = pitchOffsetCents (snapshot, controllers);
    return setup;
}

StereoSample SynthVoice::renderSample (const ParameterSnapshot& snapshot, const MidiControllerState& controllers) noexcept
{
    return renderSetUpSample (snapshot, sampleSetupOf (snapshot, controllers));
}

SynthVoice::SampleControl SynthVoice::renderSampleSources (const ParameterSnapshot& snapshot, const SampleSetup& setup,
                                                           SampleBuses& buses) noexcept
{
    const SampleControl control = advanceControl (snapshot, setup.baseFilterQuality, true);
    const int updateInterval = modulationUpdateInterval (snapshot.cpuQuality, control.relieved);
    const float pitchCents = setup.pitchCents;
    // During the chord hold the oscillators render at quality 0.
    const int oscillatorQuality = control.holdOn ? 0 : snapshot.cpuQuality;

    for (int i = 0; i < oscillatorCount; ++i)
    {
        const auto& settings = snapshot.oscillators[static_cast<size_t> (i)];
        // Oscillators that isSounding rejects add nothing and mark no bus.
        if (! isSounding (settings))
            continue;
        const StereoSample pair = renderOscillator (i, settings, control.baseFrequency, updateInterval,
                                                    oscillatorQuality, pitchCents, snapshot.activeVoices);
        // Destination 0 goes to the filter-1 bus, 1 to filter 2 and 2 to the direct bus. The clamp
        // sends 5 to the direct bus and -1 to filter 1.
        const int bus = std::clamp (settings.filterDestination, 0, 2);
        StereoSample* target[3] = { &buses.filter1, &buses.filter2, &buses.direct };
        *target[bus] = *target[bus] + pair;
        buses.fed[bus] = true;
    }
    return control;
}

StereoSample SynthVoice::renderSetUpSample (const ParameterSnapshot& snapshot, const SampleSetup& setup) noexcept
{
    SampleBuses buses;
    const SampleControl control = renderSampleSources (snapshot, setup, buses);

    const auto& filter1 = snapshot.filters[0];
    const auto& filter2 = snapshot.filters[1];
    // A filter also runs without input when it self-oscillates, since it can sound on its own.
    const bool run1 = buses.fed[0] || isSelfOscillatingFilter (filter1);
    const bool run2 = buses.fed[1] || isSelfOscillatingFilter (filter2);
    // A skipped filter 2 passes its input through unchanged.
    const bool skip2 = ! filter2.enabled || (control.holdOn && holdSkipsFilter2);
    const FilterSettings settings1 = withQualityCap (filter1, control.filterQuality[0]);
    const FilterSettings settings2 = withQualityCap (filter2, control.filterQuality[1]);

    auto runFilter2 = [&] (StereoSample x) {
        return skip2 ? x : filters[1].processSample (x, settings2, control.envelopeB, control.filter2CutoffModulation, note);
    };

    StereoSample mixed {};
    // Routing 1 is parallel: each filter processes its own bus and the results are summed. Any
    // other value is serial: filter 1's output plus the filter-2 bus goes through filter 2, which
    // runs if either filter would.
    if (snapshot.filterRouting == 1)
    {
        if (run1)
            mixed = mixed + runFilter1 (buses.filter1, settings1, control.envelopeB, snapshot);
        if (run2)
            mixed = mixed + runFilter2 (buses.filter2);
    }
    else
    {
        StereoSample x {};
        if (run1)
            x = runFilter1 (buses.filter1, settings1, control.envelopeB, snapshot);
        if (buses.fed[1])
            x = x + buses.filter2;
        if (run1 || run2)
            mixed = runFilter2 (x);
    }
    // The direct bus joins after the filters and is never filtered.
    if (buses.fed[2])
        mixed = mixed + buses.direct;

    // The declick level climbs by declickStep on each sample until it reaches 1.
    if (declickLevel < 1.0f)
        declickLevel = std::min (1.0f, declickLevel + declickStep);

    // The voice ends on the first sample at which its amplifier envelope is idle.
    if (modulators.envelopes[0].stage == EnvelopeStage::idle)
    {
        // This sample returns silence. finishSample is skipped, so lastOutput and stealFade are
        // left as they were.
        reset();
        return {};
    }

    const StereoSample out = finishSample (mixed, control.envelopeA, outputGainsOf (snapshot));

    // Once the steal fade is over, the voice moves to chordHold if hold samples remain, or to
    // playing otherwise.
    if (phase == VoicePhase::crossfading && stealFade <= 0.0f)
        phase = chordHoldSamples >= 1 ? VoicePhase::chordHold : VoicePhase::playing;
    if (noteStartRelief > 0)
        --noteStartRelief;
    return out;
}

// halfRateToggle alternates while the half-rate hold lasts. On a skipped sample the hold counter
// drops here, and on a rendered sample advanceControl drops it, so the hold loses one per sample
// either way.
bool SynthVoice::repeatsHeldSample() noexcept
{
    // Under the half-rate hold every other sample repeats the last output and nothing else advances.
    if (chordHoldSamples > 0 && holdHalfRate)
    {
        const bool renderThisSample = halfRateToggle;
        halfRateToggle = ! halfRateToggle;
        if (! renderThisSample)
        {
            --chordHoldSamples;
            return true;
        }
    }
    return false;
}

void SynthVoice::prepareModulatedBlock (const ParameterSnapshot& snapshot, const MidiControllerState& controllers) noexcept
{
    // Fills modulatedSnapshot and modulatedSetup once per block for tickPlanned.
    copyVoiceSettings (modulatedSnapshot, snapshot);
    // Filter types, qualities, the voice count, pitch bend ranges and the pitch modifier are no
    // route's or modifier's target: one setup serves the whole block.
    modulatedSetup = sampleSetupOf (snapshot, controllers);
    if (! snapshot.modulationActive)
        return;
    // unmodulatedSettings is the block's zero-offset baseline that the planned offsets are applied
    // over.
    planModulationRoutes (modulationPlan, snapshot);
    restoreModulatedSettings (unmodulatedSettings, snapshot);
    unmodulatedSettings.applyModulationOffsets (ModulationOffsets {});
}

// Within a block the snapshot stays the same, so the settings change only with the offsets: a
// sample whose route sources are all unchanged renders from the last sample's settings, and a
// new offset moves only the settings its routes reach, over the zero-offset settings of the block.
StereoSample SynthVoice::tickPlanned (const ParameterSnapshot& snapshot, const MidiControllerState& controllers,
                                      bool& settingsCurrent) noexcept
{
    // An inactive voice returns silence and changes no state.
    if (! active)
        return {};
    if (repeatsHeldSample())
        return { lastOutput[0], lastOutput[1] };
    return renderSetUpSample (plannedSettings (snapshot, controllers, settingsCurrent), modulatedSetup);
}

const ParameterSnapshot& SynthVoice::plannedSettings (const ParameterSnapshot& snapshot,
                                                      const MidiControllerState& controllers, bool& settingsCurrent) noexcept
{
    ParameterSnapshot& modulated = modulatedSnapshot;
    // settingsCurrent belongs to the caller. False forces the settings to be rebuilt, and a
    // rebuild sets it back to true.
    bool refresh = ! settingsCurrent;
    bool offsetsZero = true;
    if (snapshot.modulationActive)
    {
        const ModulationSources sources = buildModulationSources (*this, snapshot, controllers);
        refresh = evaluatePlannedRoutes (modulationPlan, sources, modulationOffsets, refresh);
        // Whether the offsets are all zero is checked only when a rebuild is due.
        offsetsZero = refresh && plannedOffsetsAreZero (modulationPlan, modulationOffsets);
    }
    else if (refresh)
    {
        modulationOffsets.clear();
    }

    if (refresh)
    {
        if (offsetsZero)
        {
            // With zero offsets the settings come straight from the snapshot. Otherwise they start
            // from the baseline, and only the touched settings receive offsets.
            restoreModulatedSettings (modulated, snapshot);
        }
        else
        {
            restoreModulatedSettings (modulated, unmodulatedSettings);
            applyTouchedModulationOffsets (modulated, snapshot, modulationOffsets, modulationPlan.touched);
        }
        // Voice modifiers are applied after the modulation offsets.
        if (modulated.voiceModifiersActive)
            modulated.applyVoiceModifiers();
        settingsCurrent = true;
    }
    return modulated;
}

StereoSample SynthVoice::tick (const ParameterSnapshot& snapshot, const MidiControllerState& controllers) noexcept
{
    if (! active)
        return {};

    if (repeatsHeldSample())
        return { lastOutput[0], lastOutput[1] };

    // With no modulation and no modifiers the snapshot is rendered directly, and stale offsets are
    // cleared.
    if (! snapshot.modulationActive && ! snapshot.voiceModifiersActive)
    {
        modulationOffsets.clear();
        return renderSample (snapshot, controllers);
    }

    ParameterSnapshot& modulated = modulatedSnapshot;
    // This path copies the voice settings again on every sample before modulating them.
    copyVoiceSettings (modulated, snapshot);
    if (snapshot.modulationActive)
    {
        const ModulationSources sources = buildModulationSources (*this, snapshot, controllers);
        modulationOffsets = evaluateModulationMatrix (snapshot, sources);
        // All-zero offsets are not applied, leaving the copy as it is.
        if (! modulationOffsets.isZero())
            modulated.applyModulationOffsets (modulationOffsets);
    }
    else
    {
        modulationOffsets.clear();
    }
    if (modulated.voiceModifiersActive)
        modulated.applyVoiceModifiers();
    return renderSample (modulated, controllers);
}
} // namespace rsq::dsp
