#pragma once

#include "processor/ParameterSnapshot.h"

#include <cstdint>

namespace rsq::dsp
{
// LFO shapes by their index in the LFO shape list; indices past RandomHold read as Sine.
enum class LfoShape : int
{
    Sine = 0,
    Ramp,
    Triangle,
    Saw,
    SawHalf,
    Square,
    TubeSoft,
    TubeStrong,
    Waist,
    CurveDown,
    CurveUp,
    Chimes,
    Planes,
    HalfSine,
    FmSine,
    DoubleFall,
    ThreeSteps,
    FourSteps,
    EightSteps,
    Noise,
    RandomGlide,
    RandomHold,
};

// Rate in Hz of a tempo-synced LFO division at the fixed tempo of 120 BPM ("4/1" .. "1/128");
// indices past the last division read as the last.
float lfoSyncDivisionRate (int index) noexcept;

// One of a voice's four LFOs: two shapes blended, a free or synced rate, onset delay and fade-in.
// Updated every few samples by the voice (the caller passes how many samples elapsed).
struct VoiceLfo
{
    double sampleRate = 44100.0;
    float phase = 0.0f;          // 0..1
    float elapsedSeconds = 0.0f; // since the last seed, for delay and fade
    float output = 0.0f;
    float holdValue = 0.0f;      // "Random Hold"
    float glideValue = 0.0f;     // "Random Glide"
    float glideTarget = 0.0f;
    int32_t randomCounter = 0;   // samples toward the next random value
    uint32_t randomState = 0;

    // Advances by `elapsedSamples` and returns the new output (0 when it is not finite).
    float tick (const LfoSettings& settings, int elapsedSamples) noexcept;

    // One shape at a phase, bent by `bend` (-1..1). The random shapes advance the LFO's generator.
    float shapeValue (int shape, float shapePhase, float bend, int elapsedSamples) noexcept;

    // Restarts phase, timers and random values from a seed (0 is replaced by a fixed seed).
    void seed (uint32_t seedValue) noexcept;

    // Note start: a retriggered LFO is seeded; a free-running one carries on from the last note.
    void startNote (const LfoSettings& settings, uint32_t seedValue) noexcept;

    // The state every voice's LFO `lfoIndex` (0..3) rests in after a reset.
    void rest (int lfoIndex) noexcept;
};

// Spacing of the four LFOs' seeds within one note.
inline constexpr uint32_t lfoSeedStride = 6151u;
} // namespace rsq::dsp
