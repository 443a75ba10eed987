#pragma once

#include <cstdint>

namespace rsq::dsp
{
// One voice of an oscillator's generic (non-stack) path: its phase, the noise and glide states of
// the noise waves, and the one-float memories of its shaping and tone stages. Only numbers 1, 3
// and 6 of an oscillator's eight are ever rendered; the restart sets all eight up so the choice of
// which to render never changes their seeds.
struct SubOscillator
{
    double sampleRate = 44100.0; // for the phase increment
    float phase = 0.0f;          // 0..1

    // Noise waves (Noise, Air, Noise Texture) and the Noise Blend shaping mode.
    std::uint32_t rngState = 0x12345678u;
    float noiseSmooth = 0.0f;
    float glideValue = 0.0f;  // Noise Texture's slowly gliding random level
    float glideTarget = 0.0f;
    std::int32_t glideCounter = 0; // samples since the glide target was last renewed

    // Tone stage: slow one-pole (bass) and fast one-pole (treble) states.
    float toneLow = 0.0f;
    float toneHigh = 0.0f;

    float driveMemory = 0.0f; // slow follower of the drive and fold shaping modes
    float noiseWobble = 0.0f; // smoothed random level of the Noise Blend shaping mode
};
} // namespace rsq::dsp
