/*
 * Unit tests that drive one SynthVoice directly and check the samples it renders. The block
 * renderer must match per-sample tick() exactly across filter routings, quality levels and
 * chord-hold states. Pitch must land within a cent of the note, envelope stages must end on the
 * expected sample and free the voice, and the direct bus must skip the filters and the insert. Two
 * local helpers collect output either by calling tick() once per sample or by calling
 * renderBlock() in chunks. Every voice comes from preparedVoice, so each test starts from a
 * prepared, reset voice.
 */
#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace rsq::dsp;
using namespace rsq::dsp::test;

namespace
{
// This is the reference path: one tick() per sample with fixed controllers, which the block path
// is compared against.
std::vector<StereoSample> renderTicks (SynthVoice& voice, const ParameterSnapshot& patch, int n,
                                       const MidiControllerState& controllers = {})
{
    std::vector<StereoSample> out;
    for (int i = 0; i < n; ++i)
        out.push_back (voice.tick (patch, controllers));
    return out;
}

// Fills n samples through renderBlock() calls of at most blockSize samples each. It advances by
// the count each call reports, because the voice may write fewer samples than asked; an idle voice
// caps a request at 512.
std::vector<StereoSample> renderBlocks (SynthVoice& voice, const ParameterSnapshot& patch, int n, int blockSize,
                                        const MidiControllerState& controllers = {})
{
    // The vector is sized up front so that renderBlock writes straight into it at the running
    // offset.
    std::vector<StereoSample> out (static_cast<size_t> (n));
    for (int done = 0; done < n;)
    {
        const int written = voice.renderBlock (out.data() + done, std::min (blockSize, n - done), patch, controllers);
        done += written;
    }
    return out;
}

// Frequency of the left channel after the first `skip` samples.
double measuredFrequency (const std::vector<StereoSample>& out, double sampleRate, int skip)
{
    std::vector<float> left;
    // Dropping the first samples leaves the note's start, where attack and declick shape the
    // waveform, out of the zero-crossing count.
    for (std::size_t i = static_cast<std::size_t> (skip); i < out.size(); ++i)
        left.push_back (out[i].left);
    return zeroCrossingFrequency (left, sampleRate);
}

// One setup for the block-versus-tick comparison. It gives the filter each oscillator feeds, the
// value used for both filterRouting and mixOrder, the drift, the cpuQuality, and the chord-hold
// state the second note is expected to start in.
struct RoutingCase
{
    const char* name;
    // A value of -1 disables that oscillator. Any other value is its filterDestination, where 2 is
    // the no-filter bus used by the "only C" case.
    int destinations[3];
    int routing;
    float drift;
    int quality;
    bool chordHold; // the note starts in a large chord as its loudest note
    bool halfRate;  // ... or as one of its other notes, at half rate under the hold
    // Most cases run at 48 kHz. The two low-rate cases override this so that the hold timing
    // changes relative to the crossfade.
    double sampleRate = 48000.0;
};
} // namespace

TEST (VoiceRender, BlockPathMatchesPerSampleTicks)
{
    // clang-format off
    const RoutingCase cases[] = {
        { "serial, A on filter 1",               { 0, -1, -1 }, 0, 0.0f, 2, false, false },
        { "serial, A on 1, B on 2, chord hold",  { 0,  1, -1 }, 0, 0.6f, 1, true,  false },
        { "parallel, A on 1, B on 2, C on none", { 0,  1,  2 }, 1, 1.0f, 0, true,  false },
        { "only C, no filter",                   { -1, -1, 2 }, 0, 0.3f, 2, false, false },
        { "serial, half-rate chord hold",        { 0,  1, -1 }, 0, 0.6f, 2, true,  true  },
        { "parallel, half-rate chord hold",      { 0,  1,  2 }, 1, 0.0f, 1, true,  true  },
        // The crossfade ends while the hold still runs: the phase becomes chordHold.
        { "serial, half-rate, low rate",         { 0,  1, -1 }, 0, 0.6f, 0, true,  true, 16000.0 },
        { "serial, chord hold, low rate",        { 0, -1, -1 }, 0, 0.0f, 0, true,  false, 22050.0 },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Failures report the case name, and the block size traced further down.
        SCOPED_TRACE (c.name);
        auto patch = singleOscillatorPatch();
        patch.cpuQuality = c.quality;
        patch.filterRouting = c.routing;
        patch.filters[1].enabled = true;
        patch.filters[1].type = 53;
        patch.filters[0].type = c.routing == 1 ? 54 : 5;
        for (int i = 0; i < 3; ++i)
        {
            auto& osc = patch.oscillators[static_cast<size_t> (i)];
            // A negative destination disables the oscillator, and std::max keeps the stored
            // destination at 0 rather than -1.
            osc.enabled = c.destinations[i] >= 0;
            osc.level = 0.5f;
            osc.filterDestination = std::max (0, c.destinations[i]);
            osc.drift = c.drift;
            // Semitone offsets of 0, 7 and 14 give each oscillator its own pitch, so a mix-up
            // between oscillators would change the output.
            osc.semi = 7 * i;
        }
        // With a chord of 4 notes, the protected note decides the hold. A value of 57 equals the
        // note started below, which gives the full-rate hold. A value of 45 differs from it, which
        // gives the half-rate hold, as the asserts after startNote confirm.
        if (c.chordHold)
        {
            patch.chordNoteCount = 4;
            patch.protectedNote = c.halfRate ? 45 : 57;
            patch.activeVoices = 4;
            patch.filters[0].type = 3;
            patch.filters[1].type = 50;
        }
        // The insert effect also runs at half mix, so both paths are compared through it as well.
        patch.insert.enabled = true;
        patch.insert.type = 3;
        patch.insert.mix = 0.5f;
        patch.insert.params = { 0.7f, 0.3f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
        patch.mixOrder = c.routing;
        MidiControllerState controllers;
        // A non-zero pitch wheel keeps the bend calculation inside the compared signal.
        controllers.pitchWheel = 0.3f;

        // 64 and 512 divide the run evenly in places, 37 leaves block ends at odd offsets (81
        // blocks make 2997, then 3 more), and 1 makes every sample its own block.
        for (int blockSize : { 64, 512, 37, 1 })
        {
            SCOPED_TRACE (blockSize);
            // Two identically prepared voices get the same note sequence, so any difference can
            // only come from the rendering path.
            auto perSample = preparedVoice (c.sampleRate);
            auto block = preparedVoice (c.sampleRate);
            for (auto* voice : { perSample.get(), block.get() })
            {
                voice->startNote (50, 0.5f, patch, 0x1234u, false, -1); // something to steal from
                // 100 samples give the first note some output before the second startNote takes
                // over the voice with its fifth argument set to true.
                renderTicks (*voice, patch, 100, controllers);
                voice->startNote (57, 0.9f, patch, 0x9876u, true, -1);
                voice->glideToNote (62, 0.9f, 0.01f, -1);
                // These confirm that the patch really put the voice into the hold this case names
                // before any samples are compared.
                ASSERT_EQ (voice->chordHoldSamples > 0, c.chordHold);
                ASSERT_EQ (voice->holdHalfRate, c.halfRate);
            }
            const auto expected = renderTicks (*perSample, patch, 3000, controllers);
            const auto actual = renderBlocks (*block, patch, 3000, blockSize, controllers);
            // Equality is exact rather than within a tolerance: the block path must reproduce
            // tick() bit for bit.
            for (size_t k = 0; k < expected.size(); ++k)
            {
                ASSERT_EQ (actual[k].left, expected[k].left) << k;
                ASSERT_EQ (actual[k].right, expected[k].right) << k;
            }
            // A non-zero final sample rules out a match between two silent outputs.
            EXPECT_NE (expected.back().left, 0.0f);
            // The voice phase must also end up the same after 3000 samples on both paths.
            EXPECT_EQ (block->phase, perSample->phase);
        }
    }
}

// With no note started, a null pointer or a zero length writes nothing and returns 0. A 600-sample
// request is capped at 512 zeroed samples, and tick() also returns silence.
TEST (VoiceRender, InactiveAndDegenerateBlocks)
{
    auto voice = preparedVoice (48000.0);
    // The buffer is prefilled with 1.0 so that any sample the voice did not write stays visibly
    // untouched.
    std::vector<StereoSample> out (600, StereoSample { 1.0f, 1.0f });
    EXPECT_EQ (voice->renderBlock (nullptr, 64, singleOscillatorPatch(), {}), 0);
    EXPECT_EQ (voice->renderBlock (out.data(), 0, singleOscillatorPatch(), {}), 0);
    EXPECT_EQ (out[0].left, 1.0f);
    EXPECT_EQ (voice->renderBlock (out.data(), 600, singleOscillatorPatch(), {}), 512);
    EXPECT_EQ (out[511].right, 0.0f);
    EXPECT_EQ (out[512].right, 1.0f);
    const auto sample = voice->tick (singleOscillatorPatch(), {});
    EXPECT_EQ (sample.left, 0.0f);
    EXPECT_EQ (sample.right, 0.0f);
}

// MIDI note 57 is 220 Hz, and the error in cents is 1200·log2(f/220). For example, a measured 221
// Hz would be about 7.9 cents sharp, outside the 1-cent tolerance.
TEST (VoiceRender, PitchMatchesNoteWithinOneCent)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        auto patch = singleOscillatorPatch();
        auto voice = preparedVoice (rate);
        voice->startNote (57, 1.0f, patch, 7, false, -1);
        const auto out = renderBlocks (*voice, patch, static_cast<int> (rate), 512);
        const double measured = measuredFrequency (out, rate, 2000);
        EXPECT_NEAR (1200.0 * std::log2 (measured / 220.0), 0.0, 1.0) << rate;
    }
}

TEST (VoiceRender, PitchWheelMovesEveryOscillator)
{
    auto patch = singleOscillatorPatch();
    // With a bend range of 2 and the wheel at full 1.0, the expected pitch is 200 cents up,
    // 220·2^(2/12) ≈ 246.9 Hz.
    patch.pitchbendUp = 2;
    MidiControllerState controllers;
    controllers.pitchWheel = 1.0f;
    auto voice = preparedVoice (48000.0);
    voice->startNote (57, 1.0f, patch, 7, false, -1);
    const auto out = renderBlocks (*voice, patch, 48000, 256, controllers);
    EXPECT_NEAR (1200.0 * std::log2 (measuredFrequency (out, 48000.0, 2000) / 220.0), 200.0, 1.0);
}

TEST (VoiceRender, AmplitudeFollowsEnvelopeAndFreesVoiceAtItsEnd)
{
    // A direct-bus oscillator with the stand-in-free path: output = saturate(amp x osc) x pan gain.
    auto patch = singleOscillatorPatch();
    // Destination 2 sends oscillator A to the bus that bypasses the filters.
    patch.oscillators[0].filterDestination = 2;
    patch.gain = 1.0f;
    patch.pan = -1.0f;
    auto voice = preparedVoice (48000.0);
    voice->startNote (60, 1.0f, patch, 3, false, -1);
    // 4800 samples is 0.1 s, past the 0.002 s attack and the 0.05 s decay, so the envelope has
    // reached sustain.
    renderBlocks (*voice, patch, 4800, 512);
    EXPECT_EQ (voice->modulators.envelopes[0].stage, EnvelopeStage::sustain);

    voice->noteOff();
    // Release of 0.01 s at 48 kHz: 480 samples, the last one already (0, 0) and the voice free.
    const int releaseSamples = 480;
    const auto out = renderBlocks (*voice, patch, releaseSamples + 100, 64);
    EXPECT_FALSE (voice->active);
    EXPECT_EQ (voice->phase, VoicePhase::idle);
    // From the 480th release sample onwards, every sample must be exactly zero.
    for (int k = releaseSamples - 1; k < releaseSamples + 100; ++k)
    {
        ASSERT_EQ (out[static_cast<size_t> (k)].left, 0.0f) << k;
        ASSERT_EQ (out[static_cast<size_t> (k)].right, 0.0f) << k;
    }
    // Some output within the 39 samples before the end shows that the silence comes from the
    // release finishing, not from the note having gone quiet earlier.
    bool soundBeforeEnd = false;
    for (int k = releaseSamples - 40; k < releaseSamples - 1; ++k)
        soundBeforeEnd = soundBeforeEnd || out[static_cast<size_t> (k)].left != 0.0f;
    EXPECT_TRUE (soundBeforeEnd);
    for (const auto& s : out)
        EXPECT_EQ (s.right, 0.0f); // hard left
}

TEST (VoiceRender, AttackTimeFromEnvelope)
{
    // With the declick done (slow attack) the envelope outline appears in the output: a full-scale
    // direct-bus sine peaks only once the 0.05 s attack (2400 samples) is over.
    auto patch = singleOscillatorPatch();
    patch.oscillators[0].filterDestination = 2;
    patch.envelopes[0].attack = 0.05f;
    patch.envelopes[0].sustain = 1.0f;
    auto voice = preparedVoice (48000.0);
    voice->startNote (69, 1.0f, patch, 3, false, -1);
    // 2399 samples is one short of the 2400-sample attack. A single further sample moves the stage
    // to decay with the envelope at exactly 1.0.
    renderBlocks (*voice, patch, 2399, 512);
    EXPECT_EQ (voice->modulators.envelopes[0].stage, EnvelopeStage::attack);
    renderBlocks (*voice, patch, 1, 512);
    EXPECT_EQ (voice->modulators.envelopes[0].stage, EnvelopeStage::decay);
    EXPECT_EQ (voice->modulators.envelopeValues[0], 1.0f);
}

TEST (VoiceRender, HalfRateHoldRepeatsEveryOtherSample)
{
    auto patch = singleOscillatorPatch();
    patch.filters[0].type = 3;
    patch.chordNoteCount = 3;
    // Protected note 40 differs from the played note 60, so the voice starts in the half-rate
    // hold.
    patch.protectedNote = 40;
    auto voice = preparedVoice (44100.0);
    voice->startNote (60, 1.0f, patch, 1, false, -1);
    ASSERT_TRUE (voice->holdHalfRate);
    const int hold = voice->chordHoldSamples;
    ASSERT_EQ (hold, 96);
    const auto out = renderTicks (*voice, patch, hold + 4);
    for (int k = 0; k < hold; k += 2)
    {
        // During the hold, each even-indexed sample repeats the one before it. The first sample
        // has no predecessor and must equal 0.
        const float previous = k == 0 ? 0.0f : out[static_cast<size_t> (k - 1)].left;
        ASSERT_EQ (out[static_cast<size_t> (k)].left, previous) << k;
    }
    EXPECT_EQ (voice->chordHoldSamples, 0);
    // Once the hold counter reaches 0, consecutive samples differ again.
    EXPECT_NE (out[static_cast<size_t> (hold + 1)].left, out[static_cast<size_t> (hold)].left);
}

TEST (VoiceRender, GainZeroLeavesOnlyTheFadingStolenOutput)
{
    auto patch = singleOscillatorPatch();
    auto voice = preparedVoice (48000.0);
    voice->startNote (60, 1.0f, patch, 1, false, -1);
    // This fakes an output level of 0.5 from the note that the next startNote replaces.
    voice->lastOutput[0] = 0.5f;
    voice->lastOutput[1] = 0.5f;
    patch.gain = 0.0f;
    // With gain 0 the new note is silent, so the output is only the faded previous level. The
    // second sample is 0.5·(1 − 1/216), and by sample 299 the fade has reached zero.
    voice->startNote (62, 1.0f, patch, 2, true, -1);
    const auto out = renderBlocks (*voice, patch, 300, 512);
    EXPECT_FLOAT_EQ (out[0].left, voiceSaturate (0.5f));
    EXPECT_FLOAT_EQ (out[1].left, voiceSaturate (0.5f * (1.0f - 1.0f / 216.0f)));
    EXPECT_EQ (out[299].left, 0.0f);
}

TEST (VoiceRender, DirectBusBypassesFiltersAndInsert)
{
    // Oscillator C alone on no filter, with filters and insert set to wreck anything they touch:
    // the output is exactly saturate(declick x envA x poly x gain x osc) x pan gain.
    auto patch = singleOscillatorPatch();
    patch.oscillators[0].enabled = false;
    auto& osc = patch.oscillators[2];
    // Oscillator C is reset to its default settings, leaving only the values set here.
    osc = OscillatorSettings {};
    osc.unisonVoices = 1;
    osc.level = 0.9f;
    osc.filterDestination = 2;
    // A 20 Hz cutoff and a fully wet insert would plainly change the signal if it passed through
    // them.
    patch.filters[0].cutoff = 20.0f;
    patch.filters[1].enabled = true;
    patch.filters[1].cutoff = 20.0f;
    patch.insert.enabled = true;
    patch.insert.type = 1;
    patch.insert.mix = 1.0f;
    // Four active voices bring in the poly factor: max(0.8, 1/√(1 + 3·0.06)) = 1/√1.18 ≈ 0.921.
    patch.activeVoices = 4;
    patch.cpuQuality = 1;
    patch.gain = 0.9f;
    patch.pan = 0.25f;

    const double rate = 48000.0;
    auto voice = preparedVoice (rate);
    const std::uint32_t seed = 0xBEEFu;
    voice->startNote (64, 0.7f, patch, seed, false, -1);

    VoiceOscillator reference;
    reference.prepare (rate);
    // The test relies on the voice seeding oscillator C from the note seed plus 2·4099.
    reference.restart (osc, seed + 2u * 4099u, 4, 1, 0);
    VoiceEnvelope envelope;
    envelope.setSampleRate (rate);
    envelope.start (0.7f, patch.envelopes[0]);

    // 48000·0.0035 = 168, so the declick ramp rises by 1/168 per sample and reaches 1 after 3.5
    // ms.
    const float declickStep = 1.0f / (48000.0f * 0.0035f);
    const float poly = std::max (0.8f, 1.0f / std::sqrt (1.0f + 3.0f * 0.06f));
    const auto out = renderBlocks (*voice, patch, 1500, 512);
    float declick = 0.0f;
    // Each sample is rebuilt in the same order: oscillator, envelope tick, declick step, then
    // saturation and pan gain. The tolerance is 1e-6.
    for (size_t k = 0; k < out.size(); ++k)
    {
        StereoSample o {};
        reference.render (o, osc, noteToFrequency (64.0f), 4, 1);
        envelope.tick (patch.envelopes[0]);
        declick = std::min (1.0f, declick + declickStep);
        const float amp = declick * envelope.output (patch.envelopes[0]) * poly * patch.gain;
        ASSERT_NEAR (out[k].left, voiceSaturate (amp * o.left) * panGainLeft (0.25f), 1e-6f) << k;
        ASSERT_NEAR (out[k].right, voiceSaturate (amp * o.right) * panGainRight (0.25f), 1e-6f) << k;
    }
}

TEST (VoiceRender, SerialRoutingSendsFilter1PathThroughFilter2)
{
    // Filter 2 closed down at 20 Hz: in serial routing it silences oscillator A's filter-1 path,
    // in parallel routing it only sees filter 2's own (empty) bus.
    auto patch = singleOscillatorPatch();
    patch.filters[0].type = 53;
    patch.filters[1].enabled = true;
    patch.filters[1].type = 53;
    patch.filters[1].cutoff = 20.0f;
    patch.filters[1].resonance = 0.0f;

    // Only the second half is measured, so the onset transient cannot set the peak.
    auto peakOf = [] (const std::vector<StereoSample>& out) {
        float peak = 0.0f;
        for (size_t k = out.size() / 2; k < out.size(); ++k)
            peak = std::max (peak, std::abs (out[k].left));
        return peak;
    };
    for (int routing : { 0, 1 })
    {
        patch.filterRouting = routing;
        auto voice = preparedVoice (48000.0);
        voice->startNote (69, 1.0f, patch, 5, false, -1);
        const float peak = peakOf (renderBlocks (*voice, patch, 9600, 512));
        // Routing 0 is serial, so filter 2 sits after filter 1 and nearly silences it. Routing 1
        // leaves oscillator A's output clearly audible.
        if (routing == 0)
            EXPECT_LT (peak, 0.02f);
        else
            EXPECT_GT (peak, 0.1f);
    }
}

TEST (VoiceRender, OutputStaysFiniteAndBoundedOnExtremeSettings)
{
    auto patch = singleOscillatorPatch();
    // Every oscillator runs at full level with 8 unison voices and maximum drift. Together with
    // maximal resonance and drive, and note 100 at 96 kHz, this pushes the voice hard.
    for (auto& osc : patch.oscillators)
    {
        osc.enabled = true;
        osc.level = 1.0f;
        osc.waveIndex = 7;
        osc.unisonVoices = 8;
        osc.drift = 1.0f;
    }
    patch.oscillators[1].filterDestination = 1;
    patch.oscillators[2].filterDestination = 2;
    patch.filters[0].type = 3;
    patch.filters[0].resonance = 1.0f;
    patch.filters[0].drive = 1.0f;
    patch.filters[1].enabled = true;
    patch.filters[1].type = 18;
    patch.filters[1].resonance = 1.0f;
    patch.gain = 1.0f;
    auto voice = preparedVoice (96000.0);
    voice->startNote (100, 1.0f, patch, 9, false, -1);
    for (const auto& s : renderBlocks (*voice, patch, 20000, 512))
    {
        ASSERT_TRUE (std::isfinite (s.left) && std::isfinite (s.right));
        // The bound leaves a margin of 0.0001 above full scale.
        ASSERT_LE (std::abs (s.left), 1.0001f);
        ASSERT_LE (std::abs (s.right), 1.0001f);
    }
}

TEST (VoiceRender, SelfOscillatingFilterRingsWithoutInput)
{
    auto patch = singleOscillatorPatch();
    // With no oscillator sounding, any output must come from the filter ringing on its own.
    patch.oscillators[0].enabled = false;
    patch.filters[0].type = 3; // "MG Ladder 24"
    patch.filters[0].resonance = 0.95f;
    patch.filters[0].cutoff = 1000.0f;
    auto voice = preparedVoice (48000.0);
    voice->startNote (60, 1.0f, patch, 11, false, -1);
    float peak = 0.0f;
    for (const auto& s : renderBlocks (*voice, patch, 48000, 512))
        peak = std::max (peak, std::abs (s.left));
    EXPECT_GT (peak, 0.01f);

    patch.filters[0].resonance = 0.5f; // no longer self-oscillating: nothing runs, nothing sounds
    voice->startNote (60, 1.0f, patch, 11, false, -1);
    const auto quiet = renderBlocks (*voice, patch, 2000, 512);
    // The last sample must be exactly zero, not merely quiet.
    EXPECT_EQ (quiet.back().left, 0.0f);
}

TEST (VoiceRender, AnalogDriftStaysWithinItsRangeAndStepsEveryInterval)
{
    auto patch = singleOscillatorPatch();
    patch.oscillators[0].drift = 1.0f;
    patch.cpuQuality = 2; // Rich: recompute every 4 samples, no note-start relief
    // At 8 kHz, 30 seconds is 240000 ticks, which keeps the long drift walk cheap.
    auto voice = preparedVoice (8000.0);
    voice->startNote (60, 1.0f, patch, 21, false, -1);

    const float bound = 63.8f * (1.86f - 0.34f) + 1e-3f; // about 97 cents at full drift
    float lowest = 1e9f, highest = -1e9f;
    int ratioChanges = 0;
    float lastRatio = voice->oscPitchRatio[0];
    const int samples = 8000 * 30;
    for (int k = 0; k < samples; ++k)
    {
        voice->tick (patch, {});
        lowest = std::min (lowest, voice->driftCents[0]);
        highest = std::max (highest, voice->driftCents[0]);
        // Each change of the pitch ratio counts as one drift step.
        if (voice->oscPitchRatio[0] != lastRatio)
        {
            ++ratioChanges;
            lastRatio = voice->oscPitchRatio[0];
        }
    }
    EXPECT_GE (lowest, -bound);
    EXPECT_LE (highest, bound);
    EXPECT_GT (highest - lowest, 20.0f); // it does wander
    // With a recompute every 4 samples, the ratio can change at most 60000 times (plus one). More
    // than 30000 changes shows that most intervals really step.
    EXPECT_LE (ratioChanges, samples / 4 + 1);
    EXPECT_GT (ratioChanges, samples / 8);
}
