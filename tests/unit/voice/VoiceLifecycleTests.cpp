/*
 * Tests SynthVoice's note lifecycle: starting, stealing, gliding, releasing and resetting, plus
 * shedding on chord onsets. It also tests FilterSettings::effectiveQuality and needsSecondFilter.
 * Voices come from preparedVoice and patches from singleOscillatorPatch. A voice is driven by
 * startNote (key, velocity, seed, steal flag, received key) followed by repeated tick calls with
 * the patch and a MidiControllerState. Sample counts in the checks follow from the prepared rate
 * times a fixed time.
 */
#include "VoiceTestSupport.h"

#include "dsp/voice/VoiceFilterQuality.h"

#include <gtest/gtest.h>

using namespace rsq::dsp;
using namespace rsq::dsp::test;

TEST (VoiceLifecycle, StartOnFreeVoice)
{
    auto voice = preparedVoice (44100.0);
    // Velocity 1.5 is held to 1. A received key of -1 leaves receivedKey at the played key, 60.
    voice->startNote (60, 1.5f, singleOscillatorPatch(), 0x4d595df4u, false, -1);
    EXPECT_TRUE (voice->active);
    EXPECT_EQ (voice->phase, VoicePhase::playing);
    EXPECT_EQ (voice->receivedKey, 60);
    EXPECT_EQ (voice->velocity, 1.0f);
    EXPECT_EQ (voice->stealFade, 0.0f);
    EXPECT_NEAR (voice->frequency, 261.6256f, 1e-3f);
    // randomValue takes the top 24 bits of the seed, scaled by 2^24 - 1 into 0..1.
    EXPECT_FLOAT_EQ (voice->randomValue, static_cast<float> (0x4d595df4u >> 8) / 16777215.0f);

    // The declick ramp reaches 1 within 3.5 ms.
    MidiControllerState controllers;
    const auto patch = singleOscillatorPatch();
    // 3.5 ms at 44100 Hz is 154.35 samples, so the ramp is still below 1 after 154 ticks and
    // reaches 1 on the 155th.
    for (int i = 0; i < 154; ++i)
        voice->tick (patch, controllers);
    EXPECT_LT (voice->declickLevel, 1.0f);
    voice->tick (patch, controllers);
    EXPECT_EQ (voice->declickLevel, 1.0f);
}

TEST (VoiceLifecycle, ReceivedKeyAndSampleRateGuards)
{
    // Rates of 0 and 500 are both refused and leave 44100 in place, in the voice and in its
    // envelopes.
    auto voice = preparedVoice (0.0);
    EXPECT_EQ (voice->sampleRate, 44100.0);
    voice->prepare (500.0);
    EXPECT_EQ (voice->sampleRate, 44100.0);
    EXPECT_EQ (voice->modulators.envelopes[3].sampleRate, 44100.0);
    // A received key of 200 is held to 127.
    voice->startNote (60, 1.0f, singleOscillatorPatch(), 1, false, 200);
    EXPECT_EQ (voice->receivedKey, 127);
}

TEST (VoiceLifecycle, StealCrossfadesFromLastOutput)
{
    auto voice = preparedVoice (48000.0);
    const auto patch = singleOscillatorPatch();
    voice->startNote (60, 1.0f, patch, 1, false, -1);
    // A steal copies lastOutput into stolenOutput, which is then faded out from stealFade 1.
    voice->lastOutput[0] = 0.5f;
    voice->lastOutput[1] = -0.25f;
    voice->startNote (64, 1.0f, patch, 2, true, -1);
    EXPECT_EQ (voice->stolenOutput[0], 0.5f);
    EXPECT_EQ (voice->stolenOutput[1], -0.25f);
    EXPECT_EQ (voice->stealFade, 1.0f);
    EXPECT_EQ (voice->phase, VoicePhase::crossfading);

    MidiControllerState controllers;
    // At 48000 Hz the crossfade still has fade left after 215 ticks and ends on the 216th, when
    // the phase returns to playing.
    for (int i = 0; i < 215; ++i)
        voice->tick (patch, controllers);
    EXPECT_GT (voice->stealFade, 0.0f);
    EXPECT_EQ (voice->phase, VoicePhase::crossfading);
    voice->tick (patch, controllers);
    EXPECT_EQ (voice->stealFade, 0.0f);
    EXPECT_EQ (voice->phase, VoicePhase::playing);

    // A restart of a sounding voice that is not a steal still fades the old output.
    voice->lastOutput[0] = 0.3f;
    voice->startNote (60, 1.0f, patch, 3, false, -1);
    EXPECT_EQ (voice->stealFade, 1.0f);
    EXPECT_EQ (voice->phase, VoicePhase::playing);
}

TEST (VoiceLifecycle, GlideLengths)
{
    struct Case { float seconds; int samples; };
    // 0.0005 s would be 24 samples, yet it gives 0, so the pitch jumps at once. 0.25 s gives
    // 12000, and 3 s gives 48000 rather than 144000.
    for (const Case c : { Case { 0.0005f, 0 }, Case { 0.25f, 12000 }, Case { 3.0f, 48000 } })
    {
        auto voice = preparedVoice (48000.0);
        voice->startNote (60, 1.0f, singleOscillatorPatch(), 1, false, -1);
        // The last argument becomes receivedKey, while note takes the glide target.
        voice->glideToNote (72, 0.5f, c.seconds, 50);
        EXPECT_EQ (voice->glideSamplesLeft, c.samples) << c.seconds;
        EXPECT_EQ (voice->receivedKey, 50);
        EXPECT_EQ (voice->note, 72);
        if (c.samples == 0)
        {
            EXPECT_NEAR (voice->frequency, 523.2511f, 1e-3f);
        }
    }
}

TEST (VoiceLifecycle, GlideReachesTargetExactlyOnLastSample)
{
    auto voice = preparedVoice (100000.0);
    const auto patch = singleOscillatorPatch();
    MidiControllerState controllers;
    voice->startNote (60, 1.0f, patch, 1, false, -1);
    // 100000 x 0.001 = 100 samples. After 99 ticks glideNote has not reached 72 and frequency
    // still reads note 60. The 100th tick lands both exactly on note 72.
    voice->glideToNote (72, 1.0f, 0.001f, -1); // 100 samples
    ASSERT_EQ (voice->glideSamplesLeft, 100);
    for (int i = 0; i < 99; ++i)
        voice->tick (patch, controllers);
    EXPECT_LT (voice->glideNote, 72.0f);
    EXPECT_NEAR (voice->frequency, noteToFrequency (60.0f), 1e-3f);
    voice->tick (patch, controllers);
    EXPECT_EQ (voice->glideNote, 72.0f);
    EXPECT_EQ (voice->frequency, noteToFrequency (72.0f));
}

TEST (VoiceLifecycle, NoteOffAndFastRelease)
{
    auto voice = preparedVoice (44100.0);
    // On a free voice neither call changes anything.
    voice->noteOff(); // free voice: nothing happens
    voice->fastRelease();
    EXPECT_EQ (voice->phase, VoicePhase::idle);

    voice->startNote (60, 1.0f, singleOscillatorPatch(), 1, false, -1);
    // fastRelease is ignored while envelope A is still in attack.
    voice->fastRelease(); // envelope A in attack: nothing happens
    EXPECT_EQ (voice->phase, VoicePhase::playing);

    voice->noteOff();
    EXPECT_EQ (voice->phase, VoicePhase::released);
    EXPECT_EQ (voice->modulators.envelopes[0].stage, EnvelopeStage::release);
    // A fast release sets both filter quality caps to 0, and a later noteOff puts the voice back
    // into the released phase.
    voice->fastRelease();
    EXPECT_EQ (voice->phase, VoicePhase::fastFade);
    EXPECT_EQ (voice->filterQualityCap[0], 0);
    EXPECT_EQ (voice->filterQualityCap[1], 0);
    voice->noteOff();
    EXPECT_EQ (voice->phase, VoicePhase::released);

    // reset clears the note to -1, the frequency to 440 and the caps back to 2.
    voice->reset();
    EXPECT_FALSE (voice->active);
    EXPECT_EQ (voice->note, -1);
    EXPECT_EQ (voice->frequency, 440.0f);
    EXPECT_EQ (voice->filterQualityCap[0], 2);
}

namespace
{
// One chord-onset scenario and the shedding state that startNote is expected to leave behind.
struct ChordCase
{
    const char* name;
    int chordNotes;
    int protectedNote;
    int activeVoices;
    int holdSamples;
    int relaxSamples;
    bool halfRate;
    bool lowersFilter1;
};
} // namespace

// Relax is the window minus the hold: 793 - 128 = 665. Only a voice that is not the protected note
// gets the relax window and half rate. The protected note itself is held only when four voices are
// active. Nothing is shed without a protected note or with two chord notes. noteStartRelief is 80
// in every case.
TEST (VoiceLifecycle, ChordOnsetShedding)
{
    // 44.1 kHz, Normal, filter 1 on "MG Ladder 24": hold 128, window trunc(44100 x 0.018) = 793.
    // clang-format off
    const ChordCase cases[] = {
        { "other voice of a chord",      3, 64, 3, 128, 665, true,  true  },
        { "protected note, few voices",  3, 60, 3,   0,   0, false, false },
        { "protected note, four voices", 3, 60, 4, 128,   0, false, true  },
        { "no protected note",           3, -1, 3,   0,   0, false, false },
        { "two notes never shed",        2, 64, 8,   0,   0, false, false },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto patch = singleOscillatorPatch();
        patch.cpuQuality = 1;
        patch.filters[0].quality = 1;
        patch.filters[0].type = 3;
        patch.chordNoteCount = c.chordNotes;
        patch.protectedNote = c.protectedNote;
        patch.activeVoices = c.activeVoices;
        auto voice = preparedVoice (44100.0);
        voice->startNote (60, 1.0f, patch, 1, false, -1);
        EXPECT_EQ (voice->chordHoldSamples, c.holdSamples);
        EXPECT_EQ (voice->chordRelaxSamples, c.relaxSamples);
        EXPECT_EQ (voice->holdHalfRate, c.halfRate);
        EXPECT_EQ (voice->holdLowersFilter1, c.lowersFilter1);
        EXPECT_EQ (voice->phase, c.holdSamples > 0 ? VoicePhase::chordHold : VoicePhase::playing);
        EXPECT_EQ (voice->noteStartRelief, 80);
    }
}

// Filter 1 is disabled yet still counts toward shedding because of its type. With this patch's
// default quality the hold is 96 samples instead of 128.
TEST (VoiceLifecycle, DisabledHeavyFilter1StillCountsForShedding)
{
    auto patch = singleOscillatorPatch();
    patch.filters[0].enabled = false;
    patch.filters[0].type = 49; // a Lite ladder resolves to a heavy model
    patch.chordNoteCount = 4;
    patch.protectedNote = 10;
    auto voice = preparedVoice (44100.0);
    voice->startNote (60, 1.0f, patch, 1, false, -1);
    EXPECT_TRUE (voice->holdLowersFilter1);
    EXPECT_EQ (voice->chordHoldSamples, 96);
}

// Each case starts from quality 2 and sets effectiveQuality's arguments: voices, rate, block,
// filter index and whether the other filter is heavy. A higher rate, more voices, a smaller block,
// or running as filter 2 beside a heavy filter each lower the result for heavy types. Type 12
// keeps 2.
TEST (VoiceLifecycle, EffectiveQualityRules)
{
    struct Case { int type; double rate; int block; int voices; int index; bool otherHeavy; int expected; };
    // clang-format off
    const Case cases[] = {
        {  5, 96000.0, 512, 2, 0, false, 1 }, // heavy, high rate, few voices: capped at 1
        {  5, 96000.0, 512, 3, 0, false, 0 },
        {  3, 96000.0, 512, 1, 0, false, 0 }, // ladder
        { 49, 96000.0, 512, 1, 0, false, 0 }, // Lite ladder counts as the ladder
        {  5, 96000.0, 512, 1, 1, false, 0 }, // filter 2
        { 12, 96000.0, 512, 9, 1, true,  2 }, // not heavy: keeps the quality
        {  5, 48000.0,  64, 1, 0, false, 1 }, // small host block
        {  5, 48000.0, 128, 2, 0, false, 2 },
        {  5, 48000.0, 128, 3, 0, false, 1 },
        {  5, 48000.0, 128, 8, 0, false, 0 },
        {  3, 48000.0, 128, 3, 0, false, 0 },
        {  5, 48000.0, 128, 1, 1, true,  0 },
        {  5, 48000.0, 128, 1, 1, false, 1 },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        FilterSettings filter;
        filter.type = c.type;
        filter.quality = 2;
        EXPECT_EQ (filter.effectiveQuality (c.voices, c.rate, c.block, c.index, c.otherHeavy), c.expected)
            << "type " << c.type << " rate " << c.rate << " block " << c.block << " voices " << c.voices;
    }
    // A disabled filter keeps its set quality whatever the load.
    FilterSettings disabled;
    disabled.enabled = false;
    disabled.type = 3;
    EXPECT_EQ (disabled.effectiveQuality (16, 96000.0, 32, 1, true), 2);
}

TEST (VoiceLifecycle, SecondFilterIsNeededOnlyWhenItCanBeHeard)
{
    // With routing 1 and no oscillator feeding filter 2, filter 2 cannot be heard. With routing 0
    // it follows a fed filter 1.
    auto patch = singleOscillatorPatch();
    patch.filters[1].enabled = true;
    patch.filterRouting = 1;
    EXPECT_FALSE (patch.needsSecondFilter()); // parallel, nothing routed to filter 2
    patch.filterRouting = 0;
    EXPECT_TRUE (patch.needsSecondFilter()); // serial after a fed filter 1
    // With oscillator 0 sent to destination 2, filter 2 is no longer needed until type 18 at
    // resonance 0.9 makes it needed again. Disabling it makes it unneeded in every case.
    patch.oscillators[0].filterDestination = 2;
    EXPECT_FALSE (patch.needsSecondFilter());
    patch.filters[1].type = 18;
    patch.filters[1].resonance = 0.9f;
    EXPECT_TRUE (patch.needsSecondFilter()); // rings on its own
    patch.filters[1].enabled = false;
    EXPECT_FALSE (patch.needsSecondFilter());
}
