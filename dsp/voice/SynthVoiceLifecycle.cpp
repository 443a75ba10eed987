/*
 * Sets up, clears and starts one synth voice. prepare hands the sample rate to the oscillators,
 * filters, modulators and insert, and reset puts every field back to a silent, idle state.
 * startNote works from a private copy of the parameter snapshot. From it, it derives the declick
 * and steal-fade ramps, per-filter quality caps, chord-onset load shedding and per-oscillator
 * drift seeds, then restarts the oscillators, filters and envelopes. glideToNote retargets the
 * pitch of a sounding voice, while noteOff and fastRelease only move an active voice toward its
 * end.
 */
#include "dsp/voice/SynthVoice.h"

#include "dsp/voice/VoiceFilterQuality.h"
#include "processor/ParameterSnapshot.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
    // At 48 kHz this is 168 samples, so declickStep in startNote is 1/168.
    constexpr float declickSeconds = 0.0035f;
    // At 48 kHz the stolen voice's last sample fades over 216 samples.
    constexpr float stealFadeSeconds = 0.0045f;
    // Glide times at or below this jump straight to the target note.
    constexpr float shortestGlideSeconds = 0.0005f;
    // These salts and the step give the LFOs and each oscillator's drift phase and drift random
    // value seeds distinct from the raw note seed.
    constexpr std::uint32_t lfoSeedOffset = 0x013579BDu;
    constexpr std::uint32_t oscillatorSeedStep = 4099u;
    constexpr std::uint32_t driftPhaseSalt = 0x68BC21EBu;
    constexpr std::uint32_t driftRandomSalt = 0xA3C59AC3u;
    // Oscillators playing either of these waves get the chord-onset hold in startNote.
    constexpr int superSawWave = 6;
    constexpr int hyperSawWave = 7;

    // Lengths of the two chord-onset stages, one row per CPU quality, picked by the clamped
    // cpuQuality.
    struct ChordOnsetSizes
    {
        int holdSamples;          // stage 1
        int holdSamplesHighRate;
        float windowSeconds;      // stages 1 and 2 together
        float windowSecondsHighRate;
    };

    // clang-format off
    constexpr ChordOnsetSizes chordOnsetSizes[3] = {
        // hold, hold >= 88.2k, window s, window s >= 88.2k
        { 192, 384, 0.024f, 0.03f  }, // Eco
        { 128, 256, 0.018f, 0.024f }, // Normal
        {  96, 192, 0.012f, 0.018f }, // Rich
    };
    // clang-format on

    // The note-start relief per quality: a young note recomputes its slow values less often.
    constexpr int noteStartReliefSamples[3] = { 160, 80, 0 };

    // Maps the top 24 bits to 0..1: 0 gives 0.0 and 0xFFFFFFFF gives exactly 1.0.
    float unitFromState (std::uint32_t x) noexcept { return static_cast<float> (x >> 8) / 16777215.0f; }

} // namespace

void SynthVoice::prepare (double newSampleRate)
{
    // Rates of 1000 Hz or less fall back to 44100 so that every derived step and length stays
    // finite.
    sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0;
    for (auto& oscillator : oscillators)
        oscillator.prepare (sampleRate);
    for (auto& filter : filters)
        filter.prepare (sampleRate);
    prepareModulators (modulators, sampleRate);
    insertSampleRate = sampleRate;
    insert.prepare (insertSampleRate);
}

void SynthVoice::reset() noexcept
{
    note = receivedKey = -1;
    glideNote = glideTarget = -1.0f;
    frequency = 440.0f;
    glideStep = 0.0f;
    glideSamplesLeft = 0;
    declickLevel = 0.0f;
    declickStep = 1.0f;
    lastOutput[0] = lastOutput[1] = 0.0f;
    stolenOutput[0] = stolenOutput[1] = 0.0f;
    stealFade = 0.0f;
    stealFadeStep = 1.0f;
    velocity = 0.0f;
    randomValue = voiceDriftPhase = voiceDriftValue = 0.0f;
    filterQualityCap[0] = filterQualityCap[1] = 2;
    chordHoldSamples = chordRelaxSamples = 0;
    holdLowersFilter1 = holdLowersFilter2 = holdSkipsFilter2 = holdHalfRate = halfRateToggle = false;
    relaxLowersFilter1 = relaxLowersFilter2 = false;
    phase = VoicePhase::idle;
    for (int i = 0; i < oscillatorCount; ++i)
    {
        oscDriftPhase[i] = oscDriftRandom[i] = 0.0f;
        driftCents[i] = driftPhase[i] = driftMorph[i] = driftTreble[i] = 0.0f;
        oscPitchRatio[i] = 1.0f;
        oscDriftCountdown[i] = oscPitchCountdown[i] = 0;
    }
    std::fill (std::begin (sequencePhases), std::end (sequencePhases), 0.0f);
    std::fill (std::begin (sequenceValues), std::end (sequenceValues), 0.0f);
    noteStartRelief = sequenceCountdown = sequenceElapsed = voiceDriftCountdown = 0;
    modulationOffsets.clear();
    active = false;
    startSerial = 0;
    for (auto& filter : filters)
        filter.reset();
    resetModulators (modulators);
    insert.reset();
}

void SynthVoice::startNote (int newNote, float newVelocity, const ParameterSnapshot& snapshot,
                            std::uint32_t noteSeed, bool stolen, int newReceivedKey) noexcept
{
    // Captured before any field is overwritten, because the steal fade below needs the previous
    // note's last output.
    const bool wasActive = active;
    const float previousOutput[2] = { lastOutput[0], lastOutput[1] };

    // Every decision of the note start reads this copy; nothing of it is kept afterwards.
    ParameterSnapshot start = snapshot;
    if (start.voiceModifiersActive)
        start.applyVoiceModifiers();

    const float fs = static_cast<float> (sampleRate);

    note = newNote;
    // A negative key means the played note itself; larger keys are clamped to 127.
    receivedKey = newReceivedKey < 0 ? newNote : std::min (newReceivedKey, 127);
    glideNote = glideTarget = static_cast<float> (newNote);
    frequency = noteToFrequency (static_cast<float> (newNote));
    glideStep = 0.0f;
    glideSamplesLeft = 0;

    declickLevel = 0.0f;
    // The max keeps the step at or below 1, so the ramp lasts at least one sample.
    declickStep = 1.0f / std::max (fs * declickSeconds, 1.0f);
    // A voice that was still sounding fades its last sample out under the new note, even when the
    // engine restarts it on purpose (mono return to a held key).
    stolenOutput[0] = wasActive ? previousOutput[0] : 0.0f;
    stolenOutput[1] = wasActive ? previousOutput[1] : 0.0f;
    stealFade = wasActive ? 1.0f : 0.0f;
    stealFadeStep = 1.0f / std::max (fs * stealFadeSeconds, 1.0f);

    velocity = std::clamp (newVelocity, 0.0f, 1.0f);
    randomValue = voiceDriftPhase = unitFromState (noteSeed);
    voiceDriftValue = 0.0f;

    // Filter quality caps, decided once per note.
    const int voices = std::max (start.activeVoices, start.chordVoiceEstimate);
    const auto& filter1 = start.filters[0];
    const auto& filter2 = start.filters[1];
    const bool heavy1 = isVoiceHeavyFilterModel (filter1.type);
    const bool needSecond = start.needsSecondFilter();
    const bool heavy2 = needSecond && isVoiceHeavyFilterModel (filter2.type);
    // Each filter's cap is told whether the other filter is heavy, letting one heavy model lower
    // the other filter's quality.
    filterQualityCap[0] = filter1.effectiveQuality (voices, fs, start.blockSize, 0, heavy2);
    filterQualityCap[1] = filter2.effectiveQuality (voices, fs, start.blockSize, 1, heavy1);

    // Chord-onset load shedding: the voices of a large chord spend their first milliseconds at
    // reduced cost, except the chord's loudest note.
    const int quality = std::clamp (start.cpuQuality, 0, 2);
    const bool highRate = fs >= 88200.0f;
    const auto& sizes = chordOnsetSizes[quality];
    const int holdLength = highRate ? sizes.holdSamplesHighRate : sizes.holdSamples;
    const bool chord = start.chordNoteCount >= 3;
    // With no protected note, every note is exempt. Otherwise only the chord's protected note
    // escapes shedding.
    const bool exempt = start.protectedNote < 0 || start.protectedNote == newNote;

    // For example, at Eco quality every chord with a heavy filter 1 lowers it during the hold,
    // even on the protected note.
    holdLowersFilter1 = chord && heavy1 && (quality == 0 || voices >= 4 || ! exempt);
    holdLowersFilter2 = chord && heavy2;
    holdSkipsFilter2 = chord && ! exempt && start.filterRouting == 0 && heavy2 && ! isSelfOscillatingFilter (filter2);
    holdHalfRate = chord && ! exempt;
    // The hold stage exists only when it lowers at least one filter.
    chordHoldSamples = (holdLowersFilter1 || holdLowersFilter2) ? holdLength : 0;
    relaxLowersFilter1 = chord && ! exempt && heavy1;
    relaxLowersFilter2 = chord && ! exempt && heavy2;
    if (relaxLowersFilter1 || relaxLowersFilter2)
    {
        const float windowSeconds = highRate ? sizes.windowSecondsHighRate : sizes.windowSeconds;
        // Normal quality at 48 kHz: 48000 × 0.018 = 864 samples, minus the 128-sample hold, gives
        // 736 relax samples.
        const int window = static_cast<int> (std::clamp (fs, 1000.0f, 192000.0f) * windowSeconds);
        chordRelaxSamples = std::max (0, window - chordHoldSamples);
    }
    else
    {
        chordRelaxSamples = 0;
    }
    halfRateToggle = false;

    // A young note recomputes its slow values less often for 160 samples at Eco, 80 at Normal and
    // not at all at Rich.
    noteStartRelief = noteStartReliefSamples[quality];

    // Every slow value is recomputed on the first sample.
    std::fill (std::begin (sequencePhases), std::end (sequencePhases), 0.0f);
    std::fill (std::begin (sequenceValues), std::end (sequenceValues), 0.0f);
    for (int i = 0; i < oscillatorCount; ++i)
    {
        driftCents[i] = driftPhase[i] = driftMorph[i] = driftTreble[i] = 0.0f;
        oscPitchRatio[i] = 1.0f;
        oscDriftCountdown[i] = oscPitchCountdown[i] = 0;
    }
    sequenceCountdown = sequenceElapsed = voiceDriftCountdown = 0;
    modulationOffsets.clear();

    active = true;
    // A stolen voice starts crossfading; the modulated block renderer moves it to chordHold or
    // playing once stealFade reaches zero.
    if (stolen)
        phase = VoicePhase::crossfading;
    else
        phase = chordHoldSamples > 0 ? VoicePhase::chordHold : VoicePhase::playing;

    for (int i = 0; i < oscillatorCount; ++i)
    {
        // Oscillator i adds i × 4099 to the note seed, wrapping modulo 2^32, so each oscillator
        // gets its own drift and restart seed.
        const std::uint32_t seed = noteSeed + oscillatorSeedStep * static_cast<std::uint32_t> (i);
        // Drift values are set for every oscillator, including inaudible ones skipped below.
        oscDriftPhase[i] = voiceRandomFromSeed (seed ^ driftPhaseSalt);
        oscDriftRandom[i] = 2.0f * voiceRandomFromSeed (seed ^ driftRandomSalt) - 1.0f;

        const auto& settings = start.oscillators[static_cast<size_t> (i)];
        if (! isAudibleOscillator (settings, start))
            continue;
        const bool stackWave = settings.waveIndex == superSawWave || settings.waveIndex == hyperSawWave;
        // Only stacked-saw oscillators in chords of three or more notes get the hold length.
        const int oscillatorHold = (start.chordNoteCount >= 3 && stackWave) ? holdLength : 0;
        oscillators[i].restart (settings, seed, voices, start.cpuQuality, oscillatorHold);
    }

    if (filter1.enabled)
        filters[0].noteOn (filter1);
    if (needSecond)
        filters[1].noteOn (filter2);

    startEnvelopes (modulators, velocity, start, noteSeed + lfoSeedOffset);
    // Zeroed so that the LFOs recompute on the first sample, like the other slow values above.
    modulators.lfoCountdown = 0;
    modulators.lfoElapsed = 0;
}

void SynthVoice::glideToNote (int newNote, float newVelocity, float glideTimeSeconds, int newReceivedKey) noexcept
{
    if (! active)
        return;

    note = newNote;
    receivedKey = newReceivedKey < 0 ? newNote : std::min (newReceivedKey, 127);
    velocity = std::clamp (newVelocity, 0.0f, 1.0f);
    glideTarget = static_cast<float> (newNote);

    // Jumps at once when the voice has no glide origin or the time is too short; the negated
    // comparison also treats NaN as no glide.
    if (glideNote < 0.0f || ! (glideTimeSeconds > shortestGlideSeconds))
    {
        glideNote = glideTarget;
        frequency = noteToFrequency (glideTarget);
        glideStep = 0.0f;
        glideSamplesLeft = 0;
        return;
    }

    // One sample up to one second of samples.
    const float fs = static_cast<float> (sampleRate);
    // For example, at 48 kHz a 0.1 s glide from note 60 to 67 takes 4800 samples at 7/4800
    // semitone per sample, and anything over 1 s is held to 48000 samples.
    const int maxSamples = static_cast<int> (fs);
    const float wanted = fs * glideTimeSeconds;
    int samples = wanted >= static_cast<float> (maxSamples) ? maxSamples : static_cast<int> (wanted);
    // Near the lowest allowed rate, wanted can truncate to 0, so this keeps the step division
    // defined.
    samples = std::max (samples, 1);
    glideSamplesLeft = samples;
    glideStep = (glideTarget - glideNote) / static_cast<float> (samples);
}

void SynthVoice::noteOff() noexcept
{
    if (! active)
        return;
    // Only the envelopes enter release; the voice stays active until its amplifier envelope goes
    // idle.
    releaseEnvelopes (modulators);
    phase = VoicePhase::released;
}

void SynthVoice::fastRelease() noexcept
{
    // Acts only after noteOff has put the amplifier envelope into release.
    if (! active || modulators.envelopes[0].stage != EnvelopeStage::release)
        return;
    // Drops both filter caps to 0 and clears every chord-shedding flag, so the fading tail no
    // longer follows the note-start cost rules.
    filterQualityCap[0] = filterQualityCap[1] = 0;
    chordHoldSamples = chordRelaxSamples = 0;
    holdLowersFilter1 = holdLowersFilter2 = holdSkipsFilter2 = holdHalfRate = halfRateToggle = false;
    relaxLowersFilter1 = relaxLowersFilter2 = false;
    noteStartRelief = 0;
    phase = VoicePhase::fastFade;
}

float SynthVoice::outputLevel() const noexcept
{
    // Peak magnitude of the last rendered stereo sample, which is also the sample the steal fade
    // starts from.
    return std::max (std::abs (lastOutput[0]), std::abs (lastOutput[1]));
}
} // namespace rsq::dsp
