#pragma once

// The pictures of the oscillator and LFO previews: closed formulas per wave and per LFO shape, in
// single precision, so a preview never asks the sound engine and the same inputs always draw the
// same picture (noise restarts from a seed made of the wave index).

#include <cstdint>
#include <vector>

namespace rsq::editor
{
constexpr int oscillatorPreviewLength = 256;
constexpr int lfoPreviewLength = 512;

// The random walk of one LFO wave's noise-like shapes.
struct PreviewNoise
{
    std::uint32_t state = 0;
    float hold = 0.0f;
    float target = 0.0f;
    float from = 0.0f;
};

// One step of the preview's linear congruential noise: a value in -1..1.
float nextPreviewNoise (std::uint32_t& state);

// One cycle of an oscillator wave (0..17, see the waveform list) at the raw morph value.
std::vector<float> makeOscillatorPreview (int waveIndex, float morph);
float formantPreviewSample (float phase, float morph);

// One cycle of an LFO: shapes a and b crossfaded by the blend; unipolar previews lie in 0..1.
std::vector<float> fillLfoPreview (int waveA, int waveB, float blend, float bendA, float bendB, bool bipolar);
// One value of LFO shape k (0..21) at phase p; `amount` shapes Waist, the curves and Double Fall.
float lfoPreviewShape (int shape, float phase, float bend, float amount, PreviewNoise& noise, int index, int count);
// The phase raised to 2^(-2 bend): a positive bend hurries the start of the cycle.
float bendPreviewPhase (float phase, float bend);
// n equal levels from -1 to +1 across one cycle.
float steppedPreviewValue (float phase, int steps);
} // namespace rsq::editor
