/*
 * Checks how the engine picks a voice for a new note and how it caps polyphony. The fixture holds
 * a prepared engine and a snapshot `s` that each test edits before asking allocateVoice or
 * effectivePolyphony. start presses a key through the shared helpers and returns that key's voice,
 * so tests can then set velocity, output level, note or age on it directly. allocatedIndex turns
 * an allocation into an index in the engine's voice array.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace rsq::dsp;
using namespace rsq::dsp::testing;

namespace
{
struct VoiceAllocation : ::testing::Test
{
    std::unique_ptr<SynthEngine> engine = makePreparedEngine();
    ParameterSnapshot s;

    SynthVoice& start (int key, int velocity = 100)
    {
        press (*engine, s, key, velocity);
        // voiceForKey gives a pointer to const. It is cast away because the tests write voice
        // fields such as velocity, lastOutput, note and startSerial.
        return *const_cast<SynthVoice*> (voiceForKey (*engine, key));
    }

    // Asks for a voice for `note` without pressing it and returns that voice's position in the
    // array.
    int allocatedIndex (int note) { return indexOf (*engine, engine->allocateVoice (s, note).voice); }
};
} // namespace

TEST_F (VoiceAllocation, SameNoteReusesItsVoiceHeldOrReleasing)
{
    auto& first = start (60);
    start (64);
    EXPECT_EQ (allocatedIndex (60), indexOf (*engine, &first));
    release (*engine, s, 60);
    // After release, the voice playing 60 is still the one chosen for 60, and reusing it does not
    // count as a steal.
    const auto allocation = engine->allocateVoice (s, 60);
    EXPECT_EQ (allocation.voice, &first);
    EXPECT_FALSE (allocation.stolen);
}

TEST_F (VoiceAllocation, FirstFreeVoiceWhileBelowTheLimit)
{
    start (60);
    start (62);
    EXPECT_EQ (allocatedIndex (70), 2);
    // Freeing voice 1 makes it the lowest free index, so it now wins over index 2.
    engine->voices[1].reset();
    EXPECT_EQ (allocatedIndex (70), 1);
}

TEST_F (VoiceAllocation, AtTheLimitTheSoftestHeldVoiceIsStolen)
{
    // The limit counts voices in use, not array slots: four held voices are enough to force a
    // steal.
    s.voicePolyphony = 4;
    start (60, 100);
    auto& soft = start (62, 20);
    start (64, 90);
    start (65, 80);
    const auto allocation = engine->allocateVoice (s, 70);
    EXPECT_EQ (allocation.voice, &soft); // although 60 free voices remain
    EXPECT_TRUE (allocation.stolen);
}

TEST_F (VoiceAllocation, StealChainOrder)
{
    s.voicePolyphony = 4;
    auto& a = start (60);
    auto& b = start (62);
    auto& c = start (64);
    auto& d = start (65);
    // All four voices look equally loud, so only release state, age and fading decide below.
    for (auto* v : { &a, &b, &c, &d })
        v->lastOutput[0] = 0.5f;

    // Releasing voices go before held ones: the oldest while none is nearly silent ...
    release (*engine, s, 64);
    release (*engine, s, 62);
    // 62 started before 64, so its voice b is the older of the two releasing voices, even though
    // it was released second.
    EXPECT_EQ (engine->allocateVoice (s, 70).voice, &b);
    // ... a nearly silent one before an older, louder one ...
    c.lastOutput[0] = 0.001f;
    EXPECT_EQ (engine->allocateVoice (s, 70).voice, &c);
    // ... and a fast-fading voice before all of them.
    release (*engine, s, 65);
    d.fastRelease();
    ASSERT_TRUE (isFading (d));
    EXPECT_EQ (engine->allocateVoice (s, 70).voice, &d);
}

TEST_F (VoiceAllocation, EqualVelocitiesGoToTheOlderVoice)
{
    s.voicePolyphony = 2;
    for (bool olderFirst : { true, false })
    {
        engine->reset();
        auto& x = start (60);
        auto& y = start (62);
        auto& older = olderFirst ? x : y;
        auto& newer = olderFirst ? y : x;
        // The two velocities differ by only 5e-6 and are treated as equal, so age decides; the
        // newer voice would otherwise lose as the softer one.
        older.velocity = 0.300005f;
        newer.velocity = 0.30f;
        if (! olderFirst)
            std::swap (older.startSerial, newer.startSerial);
        EXPECT_EQ (engine->allocateVoice (s, 70).voice, &older) << olderFirst;
    }
}

TEST_F (VoiceAllocation, TheChordsLoudestNoteIsSparedWhileAnotherHeldVoiceRemains)
{
    s.voicePolyphony = 2;
    auto& loud = start (60, 10);
    auto& other = start (64, 100);
    s.protectedNote = 60;
    // The protected note's voice is spared even with the lowest velocity (10), so the louder voice
    // on 64 goes.
    EXPECT_EQ (engine->allocateVoice (s, 70).voice, &other);
    other.note = 60; // every held voice plays the protected note
    EXPECT_EQ (engine->allocateVoice (s, 70).voice, &loud);
}

TEST_F (VoiceAllocation, MonoTakesTheFirstActiveVoiceOrVoiceZero)
{
    s.voiceMono = true;
    // With no voice sounding, mono uses voice 0.
    EXPECT_EQ (allocatedIndex (60), 0);
    start (60);
    s.voiceMono = false;
    start (62);
    release (*engine, s, 60);
    s.voiceMono = true;
    // Voice 0 is still releasing note 60 and comes before the held voice 1, and taking it is not a
    // steal.
    const auto allocation = engine->allocateVoice (s, 70);
    EXPECT_EQ (indexOf (*engine, allocation.voice), 0);
    EXPECT_FALSE (allocation.stolen);
}

TEST_F (VoiceAllocation, HeavyFilterPolyphonyCaps)
{
    struct Case { double rate; int block; int filter1Type; int filter2Type; bool filter2On; int routing; int expected; };
    // clang-format off
    const Case cases[] {
        { 96000.0, 64,  3,  0, false, 0, 12 },
        { 96000.0, 32,  3,  0, false, 0, 8 },
        { 96000.0, 128, 3,  0, false, 0, 16 },
        { 48000.0, 32,  3,  0, false, 0, 16 },   // no cap from filter 1 below the high rate
        { 88200.0, 64,  38, 0, false, 0, 12 },   // 88200 counts as high
        { 96000.0, 64,  48, 0, false, 0, 16 },   // Lite types are not heavy here
        { 48000.0, 512, 0,  5, true,  0, 12 },   // heavy filter 2 in series, any block size
        { 96000.0, 512, 0,  5, true,  0, 8 },
        { 48000.0, 512, 0,  5, true,  1, 16 },   // parallel: no cap
        { 48000.0, 512, 0,  5, false, 0, 16 },   // filter 2 off
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Each case prepares the engine again, so the rate and block size under test are the ones
        // effectivePolyphony sees.
        engine->prepare (c.rate, c.block);
        s.filters[0].type = c.filter1Type;
        s.filters[1].type = c.filter2Type;
        s.filters[1].enabled = c.filter2On;
        s.filterRouting = c.routing;
        // Without a cap the result is 16. Filter 1's heavy type caps at 96 kHz by block size (32 →
        // 8, 64 → 12, 128 → none), while a heavy filter 2 in series caps at 12, or 8 at the high
        // rate, whatever the block.
        EXPECT_EQ (engine->effectivePolyphony (s), c.expected)
            << c.rate << " Hz, block " << c.block << ", types " << c.filter1Type << "/" << c.filter2Type;
    }
    s.voicePolyphony = 0;
    // A polyphony of zero is raised to one voice.
    EXPECT_EQ (engine->effectivePolyphony (s), 1);
}
