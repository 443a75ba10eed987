/*
 * Turns raw MIDI bytes into engine state. handleMidiEvent checks the status nibble and the length,
 * then routes to the controller table, the pitch-bend and pressure fields, or noteOn and noteOff.
 * Note handling keeps per-key hold counts, press stamps and velocities indexed by the received
 * key, and matches voices by the key they were started with. In mono mode a note-off falls back to
 * the most recent key still held, gliding or restarting the sounding voice. collectNoteOnsAtSample
 * reads the note-ons at one sample position to describe a chord without changing any state.
 */
#include "dsp/engine/SynthEngine.h"

#include <algorithm>

namespace rsq::dsp
{
namespace
{
// Message kinds by the high nibble of the status byte.
enum MidiStatus : uint8_t
{
    noteOffStatus = 0x80,
    noteOnStatus = 0x90,
    polyPressureStatus = 0xA0,
    controllerStatus = 0xB0,
    channelPressureStatus = 0xD0,
    pitchBendStatus = 0xE0
};

// Controllers with a meaning here.
enum Controller : int
{
    modWheelController = 1,
    cc2Controller = 2,
    expressionController = 11,
    brightnessController = 74,
    allSoundOffController = 120,
    resetAllControllersController = 121,
    allNotesOffController = 123
};

// Bytes a channel message needs, status included; 0 for the ones ignored here.
int requiredLength (uint8_t kind) noexcept
{
    switch (kind)
    {
        case noteOffStatus:
        case noteOnStatus:
        case polyPressureStatus:
        case controllerStatus:
        case pitchBendStatus:
            return 3;
        case channelPressureStatus:
            return 2;
        default:
            return 0;
    }
}

// Maps a 7-bit data byte to 0..1: 127 gives 1, and 64 gives about 0.504.
float unitValue (int dataByte) noexcept
{
    return std::clamp (static_cast<float> (dataByte) / 127.0f, 0.0f, 1.0f);
}

// Keeps the index inside the 128-entry key tables.
int keyIndex (int key) noexcept
{
    return std::clamp (key, 0, SynthEngine::keyCount - 1);
}

// Tests the received, untransposed key, so the range applies before the key offset.
bool inKeyRange (int key, const ParameterSnapshot& s) noexcept
{
    return key >= s.keyRangeLow && key <= s.keyRangeHigh;
}
} // namespace

// The same note always gives the same seed, so repeated mono starts of one note begin alike. Notes
// outside 0..127 fold onto the ends.
uint32_t keySeed (int note) noexcept
{
    // Multiplication binds tighter than ^, so the note is scaled first and the product is then
    // XORed with the constant.
    return static_cast<uint32_t> (std::clamp (note, 0, 127)) * 0x9e3779b9u ^ 0x852b7e1au;
}

int transposeKey (int key, const ParameterSnapshot& snapshot) noexcept
{
    return std::clamp (key + snapshot.keyOffset, 0, 127);
}

// Returns the first active voice in array order, or null when no voice is active.
SynthVoice* SynthEngine::findActiveVoice() noexcept
{
    for (auto& voice : voices)
        if (voice.active)
            return &voice;
    return nullptr;
}

// Returns the held key with the largest press stamp, or -1 when no key is held.
int SynthEngine::findLastHeldKey() const noexcept
{
    int lastKey = -1;
    uint64_t lastStamp = 0;
    for (int key = 0; key < keyCount; ++key)
    {
        if (keyHeldCounts[(size_t) key] <= 0)
            continue;
        // Ascending scan with >=: on equal stamps the higher key wins.
        if (lastKey < 0 || keyDownStamps[(size_t) key] >= lastStamp)
        {
            lastKey = key;
            lastStamp = keyDownStamps[(size_t) key];
        }
    }
    return lastKey;
}

void SynthEngine::handleMidiEvent (const uint8_t* data, int numBytes, const ParameterSnapshot& snapshot) noexcept
{
    // A null pointer or an empty message is dropped.
    if (data == nullptr || numBytes < 1)
        return;

    // The channel nibble is masked off, so every channel is handled alike.
    const auto kind = static_cast<uint8_t> (data[0] & 0xF0);
    const int needed = requiredLength (kind);
    // Running status, system messages and truncated channel messages are not read.
    if (needed == 0 || numBytes < needed)
        return;

    switch (kind)
    {
        case controllerStatus:
            controllerChange (data[1], data[2]);
            break;
        case pitchBendStatus:
            // 14-bit bend with the LSB in data[1] and the MSB in data[2]. 8192 gives 0, 0 gives
            // -1, and 16383 gives about 0.99988.
            controllers.pitchWheel = std::clamp ((static_cast<float> (data[2] * 128 + data[1]) - 8192.0f) / 8192.0f,
                                                 -1.0f, 1.0f);
            break;
        case polyPressureStatus:
            controllers.aftertouch = unitValue (data[2]);
            break;
        case channelPressureStatus:
            controllers.aftertouch = unitValue (data[1]);
            break;
        case noteOnStatus:
            // A note-on with velocity 0 counts as a note-off.
            if (data[2] != 0)
                noteOn (data[1], static_cast<float> (data[2]) / 127.0f, snapshot);
            else
                noteOff (data[1], snapshot);
            break;
        case noteOffStatus:
            noteOff (data[1], snapshot);
            break;
        default:
            break;
    }
}

void SynthEngine::controllerChange (int controller, int value) noexcept
{
    const float v = unitValue (value);
    switch (controller)
    {
        case modWheelController:
            controllers.modWheel = v;
            // cc1 mirrors the mod wheel, so both source slots see controller 1.
            controllers.cc1 = v;
            break;
        case cc2Controller:
            controllers.cc2 = v;
            break;
        case expressionController:
            controllers.cc11 = v;
            break;
        case brightnessController:
            controllers.cc74 = v;
            break;
        // Both messages silence the voices and clear the controllers. Reset all controllers only
        // clears the controllers and leaves the voices sounding.
        case allSoundOffController:
        case allNotesOffController:
            allNotesOff();
            controllers.clear();
            break;
        case resetAllControllersController:
            controllers.clear();
            break;
        default:
            break;
    }
}

void SynthEngine::noteOn (int key, float velocity, const ParameterSnapshot& snapshot) noexcept
{
    // Keys outside the snapshot's range touch neither the tables nor the voices.
    if (! inKeyRange (key, snapshot))
        return;

    const int note = transposeKey (key, snapshot);
    const auto k = (size_t) keyIndex (key);
    // Repeated presses of one key stack up to maxPressesPerKey, and the key counts as released
    // only after as many note-offs.
    keyHeldCounts[k] = std::min (keyHeldCounts[k] + 1, maxPressesPerKey);
    keyVelocities[k] = std::clamp (velocity, 0.0f, 1.0f);
    // Each press gets a stamp larger than any earlier one, and findLastHeldKey uses these stamps
    // for recency.
    keyDownStamps[k] = ++keyStampCounter;

    // Legato glides only a voice that is still held: a key pressed in the previous note's release
    // tail starts a fresh note instead of bending a voice that is about to end.
    if (snapshot.voiceMono && snapshot.voiceLegato)
        if (auto* sounding = findActiveVoice(); sounding != nullptr && isHeld (*sounding) && ! isFading (*sounding))
        {
            sounding->glideToNote (note, velocity, snapshot.voiceLegatoTime, key);
            // The renewed serial makes the glided voice count as the newest.
            sounding->startSerial = nextVoiceSerial++;
            return;
        }

    const auto allocation = allocateVoice (snapshot, note);
    // Falls back to voice 0 when allocation yields no voice.
    auto& voice = allocation.voice != nullptr ? *allocation.voice : voices[0];

    // In mono mode every other voice is released and fast-released, so only the new note keeps
    // holding.
    if (snapshot.voiceMono)
        for (auto& other : voices)
            if (&other != &voice)
            {
                other.noteOff();
                other.fastRelease();
            }

    ParameterSnapshot start = snapshot;
    // Counts the voices after the start: an idle chosen voice adds one, and a stolen voice is
    // already counted. For example, 3 active voices and an idle choice give 4.
    const int sounding = countActiveVoices() + (voice.active ? 0 : 1);
    start.activeVoices = std::max (sounding, 1);
    start.chordVoiceEstimate = std::max (start.chordVoiceEstimate, start.activeVoices);

    // Mono without legato seeds from the note, so retriggers of a note start alike. Otherwise the
    // running seed differs per start.
    const uint32_t seed = (snapshot.voiceMono && ! snapshot.voiceLegato) ? keySeed (note) : noteSeed;
    voice.startNote (note, velocity, start, seed, allocation.stolen, key);
    voice.startSerial = nextVoiceSerial++;

    // A note-on opens a hold of 160 samples in Eco and 80 in Normal. During the hold
    // renderPerSamplePath keeps the effect modulation still. The max keeps a longer hold that is
    // already running.
    if (snapshot.cpuQuality == static_cast<int> (CpuQuality::eco))
        qualityHoldSamples = std::max (qualityHoldSamples, 160);
    else if (snapshot.cpuQuality == static_cast<int> (CpuQuality::normal))
        qualityHoldSamples = std::max (qualityHoldSamples, 80);

    // The linear congruential step advances once per started note; legato glides and out-of-range
    // keys return before it.
    noteSeed = noteSeed * 1664525u + 1013904223u;
}

void SynthEngine::noteOff (int key, const ParameterSnapshot& snapshot) noexcept
{
    const auto k = (size_t) keyIndex (key);
    if (keyHeldCounts[k] > 0)
        --keyHeldCounts[k];
    const bool released = keyHeldCounts[k] == 0;
    if (released)
    {
        keyDownStamps[k] = 0;
        keyVelocities[k] = 0.0f;
    }
    if (! released)
        return; // another press of the key still holds it

    // Voices are matched by the key they were started or glided with, never by the transposed note:
    // with a key offset the released key's note may be another held key's received number.
    if (snapshot.voiceMono)
    {
        auto* voice = findActiveVoice();
        // Only the key that owns the voice changes it, so releasing another held key in mono
        // leaves the sound as it is.
        if (voice == nullptr || voice->receivedKey != keyIndex (key))
            return;

        const int lastKey = findLastHeldKey();
        // With no key left held, the voice goes into its release.
        if (lastKey < 0)
        {
            voice->noteOff();
            return;
        }

        // Back to the most recent key still held, with its own velocity.
        const float velocity = std::max (keyVelocities[(size_t) lastKey], 0.1f);
        const int note = transposeKey (lastKey, snapshot);
        if (snapshot.voiceLegato)
            voice->glideToNote (note, velocity, snapshot.voiceLegatoTime, lastKey);
        else
            voice->startNote (note, velocity, snapshot, keySeed (note), false, lastKey);
        voice->startSerial = nextVoiceSerial++;
        return;
    }

    // In poly mode every active voice started with this key is released.
    for (auto& voice : voices)
        if (voice.active && voice.receivedKey == keyIndex (key))
            voice.noteOff();
}

// Counts only in-range note-ons with non-zero velocity at exactly this position.
ChordInfo SynthEngine::collectNoteOnsAtSample (const juce::MidiBuffer& midi, int samplePosition,
                                               const ParameterSnapshot& snapshot) const noexcept
{
    int count = 0;
    float loudestVelocity = -1.0f;
    int protectedNote = -1;

    for (const auto event : midi)
    {
        if (event.samplePosition != samplePosition || event.numBytes < 3)
            continue;
        const uint8_t* d = event.data;
        if ((d[0] & 0xF0) != noteOnStatus || d[2] == 0 || ! inKeyRange (d[1], snapshot))
            continue;

        ++count;
        const float velocity = static_cast<float> (d[2]) / 127.0f;
        const int note = transposeKey (d[1], snapshot);
        // The loudest note; of two equally loud ones, the higher.
        if (velocity > loudestVelocity || (std::abs (velocity - loudestVelocity) < 0.0001f && note > protectedNote))
        {
            loudestVelocity = velocity;
            protectedNote = note;
        }
    }

    ChordInfo chord;
    // At least 1, so a position without note-ons still describes a one-note chord.
    chord.noteCount = std::max (count, 1);
    chord.activeVoices = countActiveVoices();
    // Estimates the voices after the chord starts, capped at 64: 62 active voices plus 4 notes
    // give 64.
    chord.voiceEstimate = std::clamp (chord.activeVoices + chord.noteCount, 1, voiceCount);
    chord.protectedNote = protectedNote;
    chord.startedNotes = 0;
    chord.largeChord = chord.noteCount > 2;
    // largeChord and heavyChord both need three or more notes at the position.
    chord.heavyChord = chord.noteCount >= 3 && chord.voiceEstimate >= 3;
    return chord;
}
} // namespace rsq::dsp
