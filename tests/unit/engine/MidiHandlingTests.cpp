/*
 * Drives a prepared engine through handleMidiEvent with raw status bytes and checks voices,
 * held-key counts, key stamps, controllers, note seeds and the quality hold. The fixture gives
 * each test a fresh engine at 48000 Hz with a 256-sample block, plus a default snapshot. The
 * snapshot is passed with every event, so changing it between events affects only the events that
 * follow.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace rsq::dsp;
using namespace rsq::dsp::testing;

namespace
{
struct MidiHandling : ::testing::Test
{
    std::unique_ptr<SynthEngine> engine = makePreparedEngine();
    ParameterSnapshot s;
};
} // namespace

TEST_F (MidiHandling, VelocityZeroNoteOnReleasesLikeNoteOff)
{
    press (*engine, s, 60);
    // A note-on with velocity 0 releases the voice, zeroes the key's held count and clears its
    // down stamp.
    send (*engine, s, 0x90, 60, 0);
    EXPECT_TRUE (isReleasing (*voiceForKey (*engine, 60)));
    EXPECT_EQ (engine->keyHeldCounts[60], 0);
    EXPECT_EQ (engine->keyDownStamps[60], 0u);
}

TEST_F (MidiHandling, KeysOutsideTheRangeAreIgnoredButTheirNoteOffStillReleases)
{
    press (*engine, s, 30); // started while the range still allowed it
    s.keyRangeLow = 36;
    s.keyRangeHigh = 96;
    const auto seed = engine->noteSeed;
    press (*engine, s, 31);
    press (*engine, s, 97);
    // Presses outside 36..96 start no voice, count no hold and leave the note seed alone. The
    // range is checked only when a key is pressed.
    EXPECT_EQ (engine->countActiveVoices(), 1);
    EXPECT_EQ (engine->keyHeldCounts[31], 0);
    EXPECT_EQ (engine->noteSeed, seed);

    release (*engine, s, 30);
    EXPECT_TRUE (isReleasing (*voiceForKey (*engine, 30)));
}

TEST_F (MidiHandling, RepeatedPressesNeedAsManyNoteOffs)
{
    press (*engine, s, 60);
    press (*engine, s, 60);
    EXPECT_EQ (engine->countActiveVoices(), 1); // the same note reuses its voice
    EXPECT_EQ (engine->keyHeldCounts[60], 2);
    release (*engine, s, 60);
    // One release after two presses leaves the voice held; the second release lets it go.
    EXPECT_TRUE (isHeld (*voiceForKey (*engine, 60)));
    release (*engine, s, 60);
    EXPECT_TRUE (isReleasing (*voiceForKey (*engine, 60)));

    for (int i = 0; i < 40; ++i)
        press (*engine, s, 61);
    // Forty presses count as 32, so the held count is capped there.
    EXPECT_EQ (engine->keyHeldCounts[61], 32);
}

TEST_F (MidiHandling, ControllersPitchBendAndPressure)
{
    // Each case sends one message and reads the field named by the member pointer. Bend is (d2 ×
    // 128 + d1 − 8192) / 8192, so 0x40,0x00 gives 0 and 0x7F,0x7F gives 8191/8192. The channel
    // nibble is ignored, CC 1 sets both modWheel and cc1, poly pressure reads d2, and channel
    // pressure reads d1.
    struct Case { uint8_t status, d1, d2; float MidiControllerState::*field; float expected; };
    // clang-format off
    const Case cases[] {
        { 0xE0, 0x00, 0x40, &MidiControllerState::pitchWheel, 0.0f },
        { 0xE3, 0x00, 0x00, &MidiControllerState::pitchWheel, -1.0f },
        { 0xE0, 0x7F, 0x7F, &MidiControllerState::pitchWheel, 8191.0f / 8192.0f },
        { 0xB0, 1,    127,  &MidiControllerState::modWheel,   1.0f },
        { 0xB0, 1,    127,  &MidiControllerState::cc1,        1.0f },
        { 0xB5, 2,    64,   &MidiControllerState::cc2,        64.0f / 127.0f },
        { 0xB0, 11,   32,   &MidiControllerState::cc11,       32.0f / 127.0f },
        { 0xB0, 74,   100,  &MidiControllerState::cc74,       100.0f / 127.0f },
        { 0xA0, 60,   127,  &MidiControllerState::aftertouch, 1.0f },
        { 0xD0, 51,   0,    &MidiControllerState::aftertouch, 51.0f / 127.0f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        const uint8_t bytes[] { c.status, c.d1, c.d2 };
        // Channel pressure carries one data byte, so its message is two bytes long.
        engine->handleMidiEvent (bytes, (c.status & 0xF0) == 0xD0 ? 2 : 3, s);
        EXPECT_FLOAT_EQ (engine->controllers.*c.field, c.expected) << std::hex << int (c.status) << " " << int (c.d1);
    }
}

TEST_F (MidiHandling, ResetControllersKeepsVoicesAllNotesOffSilencesThem)
{
    press (*engine, s, 60);
    send (*engine, s, 0xB0, 1, 100);
    send (*engine, s, 0xE0, 0, 0);
    // CC 121 resets the controllers, bend included, yet leaves the held voice sounding.
    send (*engine, s, 0xB0, 121, 0);
    EXPECT_EQ (engine->controllers.modWheel, 0.0f);
    EXPECT_EQ (engine->controllers.pitchWheel, 0.0f);
    EXPECT_EQ (engine->countActiveVoices(), 1);

    for (uint8_t panic : { uint8_t (123), uint8_t (120) })
    {
        press (*engine, s, 62);
        send (*engine, s, 0xD0, 90, 0);
        // CC 123 and CC 120 each end every voice, clear the aftertouch set just before, and zero
        // the held count.
        send (*engine, s, 0xB0, panic, 0);
        EXPECT_EQ (engine->countActiveVoices(), 0) << int (panic);
        EXPECT_EQ (engine->controllers.aftertouch, 0.0f) << int (panic);
        EXPECT_EQ (engine->keyHeldCounts[62], 0) << int (panic);
    }
}

TEST_F (MidiHandling, TruncatedMessagesAreIgnored)
{
    // The mod wheel is set first, so a truncated controller message that got through would change
    // it.
    send (*engine, s, 0xB0, 1, 100);
    const uint8_t noteOn[] { 0x90, 60, 100 };
    const uint8_t controller[] { 0xB0, 1, 0 };
    const uint8_t bend[] { 0xE0, 0, 0 };
    const uint8_t pressure[] { 0xD0, 100 };
    engine->handleMidiEvent (noteOn, 2, s);
    engine->handleMidiEvent (controller, 2, s);
    engine->handleMidiEvent (bend, 2, s);
    engine->handleMidiEvent (pressure, 1, s);
    engine->handleMidiEvent (nullptr, 3, s);
    engine->handleMidiEvent (noteOn, 0, s);
    // A first byte below 0x80 is a data byte; with no status of its own, the message is dropped.
    const uint8_t runningStatus[] { 60, 100, 0 };
    engine->handleMidiEvent (runningStatus, 3, s);

    EXPECT_EQ (engine->countActiveVoices(), 0);
    EXPECT_FLOAT_EQ (engine->controllers.modWheel, 100.0f / 127.0f);
    EXPECT_EQ (engine->controllers.pitchWheel, 0.0f);
    EXPECT_EQ (engine->controllers.aftertouch, 0.0f);
}

TEST_F (MidiHandling, NoteOffReleasesOnlyTheReleasedKeyUnderAKeyOffset)
{
    // With +12, key 48 sounds note 60: releasing key 60 must not release key 48's voice.
    s.keyOffset = 12;
    press (*engine, s, 48);
    press (*engine, s, 60);
    // The sounding note is the key plus the offset, 48 + 12 = 60, while receivedKey stays 48.
    EXPECT_EQ (voiceForKey (*engine, 48)->note, 60);
    release (*engine, s, 60);
    EXPECT_TRUE (isHeld (*voiceForKey (*engine, 48)));
    EXPECT_TRUE (isReleasing (*voiceForKey (*engine, 60)));

    // A note-off after the offset changed still finds its voice.
    s.keyOffset = -5;
    // The note-off is matched by the received key 48, not by 48 − 5 = 43.
    release (*engine, s, 48);
    EXPECT_TRUE (isReleasing (*voiceForKey (*engine, 48)));
}

TEST_F (MidiHandling, MonoRestartsOnNewKeyAndReturnsToTheLastHeldOne)
{
    s.voiceMono = true;
    press (*engine, s, 60, 5);
    const auto* voice = voiceForKey (*engine, 60);
    press (*engine, s, 64);
    EXPECT_EQ (voiceForKey (*engine, 64), voice);
    EXPECT_EQ (voice->note, 64);
    EXPECT_EQ (engine->countActiveVoices(), 1);

    const auto serial = engine->nextVoiceSerial;
    const auto seed = engine->noteSeed;
    // Releasing 64 returns the voice to 60 with 60's own velocity. The return takes the next
    // serial but does not advance the note seed.
    release (*engine, s, 64);
    EXPECT_EQ (voiceForKey (*engine, 60), voice);
    EXPECT_TRUE (isHeld (*voice));
    EXPECT_FLOAT_EQ (voice->velocity, 0.1f); // 5/127 raised to the floor
    EXPECT_EQ (voice->startSerial, serial);
    EXPECT_EQ (engine->noteSeed, seed);

    release (*engine, s, 60);
    EXPECT_TRUE (isReleasing (*voice));
}

TEST_F (MidiHandling, LegatoGlidesAHeldVoiceOnly)
{
    s.voiceMono = true;
    s.voiceLegato = true;
    s.voiceLegatoTime = 0.08f;
    press (*engine, s, 60);
    auto* voice = engine->findActiveVoice();
    const auto seed = engine->noteSeed;
    press (*engine, s, 64);
    EXPECT_EQ (engine->findActiveVoice(), voice);
    EXPECT_EQ (voice->receivedKey, 64);
    EXPECT_EQ (voice->glideTarget, 64.0f);
    // 0.08 s at 48000 Hz is 3840 samples of glide.
    EXPECT_EQ (voice->glideSamplesLeft, static_cast<int> (48000.0f * 0.08f));
    EXPECT_EQ (engine->noteSeed, seed); // a glide starts no note

    // A key pressed in the release tail starts a fresh note rather than bending a dying voice.
    release (*engine, s, 64);
    release (*engine, s, 60);
    ASSERT_TRUE (isReleasing (*voice));
    press (*engine, s, 67);
    const auto* restarted = voiceForKey (*engine, 67);
    ASSERT_NE (restarted, nullptr);
    EXPECT_TRUE (isHeld (*restarted));
    EXPECT_EQ (restarted->glideSamplesLeft, 0);
    EXPECT_NE (engine->noteSeed, seed);
}

TEST_F (MidiHandling, NoteSeedAdvancesOncePerStartedNote)
{
    auto expected = engine->noteSeed;
    for (int key : { 60, 64, 67, 60 })
    {
        press (*engine, s, key);
        // One linear congruential step per started note, wrapping modulo 2^32 in unsigned
        // arithmetic. Pressing 60 a second time still advances it.
        expected = expected * 1664525u + 1013904223u;
        EXPECT_EQ (engine->noteSeed, expected);
    }
    EXPECT_EQ (keySeed (60), (60u * 0x9e3779b9u) ^ 0x852b7e1au);
    // Keys above 127 seed as 127.
    EXPECT_EQ (keySeed (300), keySeed (127));
}

TEST_F (MidiHandling, FindLastHeldKeyPrefersTheLatestPress)
{
    // Returns −1 when no key is held; after a release, the latest press still held is returned.
    EXPECT_EQ (engine->findLastHeldKey(), -1);
    press (*engine, s, 70);
    press (*engine, s, 50);
    EXPECT_EQ (engine->findLastHeldKey(), 50);
    release (*engine, s, 50);
    EXPECT_EQ (engine->findLastHeldKey(), 70);
}

TEST_F (MidiHandling, QualityHoldStartsOnNoteOnInEcoAndNormal)
{
    for (auto [quality, hold] : { std::pair { 0, 160 }, std::pair { 1, 80 }, std::pair { 2, 0 } })
    {
        // reset clears the hold left by the previous iteration. At 48000 Hz a note-on holds 160
        // samples in Eco and 80 in Normal, while Rich starts none.
        engine->reset();
        s.cpuQuality = quality;
        press (*engine, s, 60);
        EXPECT_EQ (engine->qualityHoldSamples, hold) << quality;
    }
}
