/*
 * Helpers shared by the engine tests: build and prepare an engine on the heap, feed it three-byte
 * MIDI messages through handleMidiEvent with a given snapshot, and find an active voice by the key
 * it received.
 */
#pragma once

#include "dsp/engine/SynthEngine.h"

#include <cstdint>
#include <memory>

namespace rsq::dsp::testing
{
// Engines are large: always on the heap.
inline std::unique_ptr<SynthEngine> makePreparedEngine (double sampleRate = 48000.0, int blockSize = 256)
{
    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (sampleRate, blockSize);
    return engine;
}

inline void send (SynthEngine& engine, const ParameterSnapshot& s, uint8_t status, uint8_t d1, uint8_t d2)
{
    const uint8_t bytes[] { status, d1, d2 };
    engine.handleMidiEvent (bytes, 3, s);
}

inline void press (SynthEngine& engine, const ParameterSnapshot& s, int key, int velocity = 100)
{
    // 0x90 and 0x80 address MIDI channel 1; values above 255 wrap when narrowed to bytes.
    send (engine, s, 0x90, static_cast<uint8_t> (key), static_cast<uint8_t> (velocity));
}

inline void release (SynthEngine& engine, const ParameterSnapshot& s, int key)
{
    send (engine, s, 0x80, static_cast<uint8_t> (key), 0);
}

// The active voice that was started or glided with this received key, or null.
inline const SynthVoice* voiceForKey (const SynthEngine& engine, int key)
{
    // Matches receivedKey rather than note, so a key offset does not hide the voice. The first
    // match in voice order wins.
    for (const auto& v : engine.voices)
        if (v.active && v.receivedKey == key)
            return &v;
    return nullptr;
}

inline int indexOf (const SynthEngine& engine, const SynthVoice* voice)
{
    // The voice's index in engine.voices, or −1 for null; the pointer must come from that same
    // engine.
    return voice == nullptr ? -1 : static_cast<int> (voice - engine.voices.data());
}
} // namespace rsq::dsp::testing
