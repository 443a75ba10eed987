#pragma once

#include <cstdint>

// The stack's slots stepped side by side, one lane per slot: four lanes with SSE2, eight with AVX2
// where the processor has it, chosen once at start-up. Each lane performs the float operations of
// VoiceOscillator::unisonSlotSample after its wobble update, in the same order, so every lane
// gives that function's bits.
namespace rsq::dsp
{
enum class StackLaneSet
{
    scalar, // slot by slot through unisonSlotSample: the reference the lanes are held to
    sse2,   // two four-lane halves
    avx2,   // one eight-lane vector
};

// The widest set this processor runs, checked once at start-up.
StackLaneSet widestStackLaneSet() noexcept;

// One sample of the slots in `active` (bit s for slot s, slots 0..7): the slot arrays (eight
// entries each), the render's values, and which slots are cheap (no PolyBLEP, no back ramp, the
// cheap companion level). The wobble ratios must already be this sample's.
struct StackLaneStep
{
    float* phase = nullptr;
    const float* detuneRatio = nullptr;
    const float* wobbleRatio = nullptr;
    const float* phaseOffset = nullptr;
    float frequencyHz = 440.0f;
    float maxFrequency = 0.45f * 44100.0f;
    float period = 1.0f / 44100.0f;
    float morph = 0.0f;
    bool hyper = false;
    std::uint32_t active = 0;
    std::uint32_t cheap = 0;
};

// Writes values[s] for every active slot s (sse2 or avx2) (the other entries are left undefined) and advances
// the active slots' phases; every other phase stays as it is.
void stepStackLanes (StackLaneSet set, const StackLaneStep& step, float* values) noexcept;

void stepStackLanesSse2 (const StackLaneStep& step, float* values) noexcept;
void stepStackLanesAvx2 (const StackLaneStep& step, float* values) noexcept;
} // namespace rsq::dsp
