#pragma once

#include <array>
#include <cstdint>

namespace rsq::dsp
{
inline constexpr int stackSlotCount = 7;
inline constexpr int stackCentreSlot = 3;
// The slot arrays hold one more entry than there are slots, always at its neutral value, so the
// slots step side by side as two four-lane or one eight-lane vector.
inline constexpr int stackLaneCount = 8;

// State of the unison stack that renders SuperSaw and HyperSaw: seven saw slots (slot 3 is the
// centre, slot position P = slot / 6 * 2 - 1 runs from -1 to +1), their static set-up from the last
// restart, their slow pitch wobble, and the per-channel memories of the stack's shaping and tone.
// Construction zeroes the slot arrays; a restart first puts every entry at its neutral value
// (phase 0, ratios and gain 1, pans 0.70710677, wobbleSecondary 1, rest 0) and then sets up the
// slots it renders.
struct StackSlots
{
    struct alignas (32) SlotFloats : std::array<float, stackLaneCount>
    {
    };

    SlotFloats phase {};            // saw phase 0..1
    SlotFloats detuneRatio {};      // static detune as a frequency ratio
    SlotFloats wobblePhase {};      // phase of the slow pitch wobble
    SlotFloats wobbleRate {};       // wobble rate in Hz
    SlotFloats wobbleDepth {};      // 1 + 4.4 |P|
    SlotFloats wobbleSecondary {};  // 1 + 2.8 |P|
    SlotFloats pitchOffsetCents {}; // static analog-drift offset
    SlotFloats position {};         // P
    SlotFloats phaseOffset {};      // phase offset of the slot's companion ramps
    SlotFloats gain {};
    SlotFloats panLeft {}, panRight {}; // equal-power channel gains
    SlotFloats wobbleRatio {};          // current wobble frequency ratio
    struct alignas (32) SlotCounts : std::array<std::int32_t, stackLaneCount>
    {
    };
    SlotCounts wobbleCountdown {}; // render calls to the next wobble update

    double sampleRate = 44100.0;
    float period = 1.0f / 44100.0f;     // seconds per sample
    float maxFrequency = 0.45f * 44100.0f;
    std::int32_t renderCount = 7;       // slots rendered: 3, 5 or 7
    std::int32_t reducedCount = 7;      // slots rendered while reducedCountdown runs
    std::int32_t reducedCountdown = 0;  // render calls left with the reduced count (chord onset)
    std::uint32_t slotSeed = 0x12345678u;

    // Shaping and tone memories of the two output channels, index 0 left, 1 right.
    std::array<float, 2> toneLow {}, toneHigh {}, driveMemory {};
};

// Slot of the i-th rendered voice of a stack rendering `count` slots: count <= 1 gives the centre;
// otherwise the count rounds up to a set of 3 ({1, 3, 5}), 5 ({0, 1, 3, 5, 6}) or 7 (all), and i
// is clamped into the set.
int unisonSlotIndex (int count, int i) noexcept;

// Render calls between two wobble updates of one slot, by quality (0 Eco, 1 Normal, 2 Rich);
// cheap side slots update less often.
int slotPitchUpdateInterval (int quality, bool cheap) noexcept;

// Level of a full stack by its rendered slot count, so more slots do not sound louder.
float stackCountGain (int count) noexcept;
} // namespace rsq::dsp
