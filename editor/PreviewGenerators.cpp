/*
 * Builds the sample arrays drawn as waveform previews for oscillators and LFOs.
 * makeOscillatorPreview steps a phase from 0 through oscillatorSample, which turns a wave index
 * and a morph value into one point, mostly soft-clipped with tanh. fillLfoPreview evaluates two
 * LFO shapes at each point through lfoPreviewShape, bends each one's phase, crossfades them and
 * can shift the result to 0..1. The noise shapes draw from a 32-bit generator whose state the
 * caller carries and which is seeded from the wave index, so the same settings redraw the same
 * curve. For the LFO, PreviewNoise also carries the glide endpoints and the held value from one
 * point to the next, so one curve must be evaluated in ascending index order.
 */
#include "editor/PreviewGenerators.h"

#include <algorithm>
#include <cmath>

namespace rsq::editor
{
namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float pi = 3.1415927f;

// Returns the fractional part in [0, 1), including for negative x, because floor rounds down:
// fr(-0.25) = 0.75.
float fr (float x) { return x - std::floor (x); }
float sgn (bool condition) { return condition ? 1.0f : -1.0f; }
float clampUnit (float v) { return std::clamp (v, -1.0f, 1.0f); }
// A rising ramp of -1..1 over one cycle starting at phase p.
float ramp (float p) { return 2.0f * fr (p) - 1.0f; }

// Scales the top 24 bits of the state to 0..1, then to -1..1: a shifted value of 0 gives -1 and
// 16777215 gives 1.
float noiseValue (std::uint32_t state) { return 2.0f * ((float) (state >> 8) / 16777215.0f) - 1.0f; }

// All three value fields take the seed's own value; the state is not advanced, so the first draw
// yields a different value.
PreviewNoise seededNoise (std::uint32_t state)
{
    const float first = noiseValue (state);
    return { state, first, first, first };
}

// p is a phase in 0..1 and m a morph amount. Only the noise shapes advance the generator. An
// unknown index falls to the default, which gives the clamped value of u * m + s.
float oscillatorSample (int w, float p, float m, std::uint32_t& noise)
{
    const float theta = twoPi * p;
    const float s = std::sin (theta);
    const float u = 2.0f * p - 1.0f;
    // t is a triangle running -1 at p = 0, 1 at p = 0.5 and -1 at p = 1; u is a ramp rising from
    // -1 to 1.
    const float t = 1.0f - 4.0f * std::abs (p - 0.5f);
    switch (w)
    {
        case 0:  return s;                                                                   // Sine
        case 1:  return std::tanh (0.95f * t + (0.03f + 0.04f * m) * std::sin (3.0f * theta)); // Triangle
        case 2:  return std::tanh (1.08f * (2.0f * (p + 0.012f * s) - 1.0f) + 0.08f * s);    // Saw
        case 3:  return std::tanh (0.92f * sgn (p < 0.5f) + 0.1f * s);                       // Square
        // Morph sets the duty cycle: m = 0 gives 0.18 and m = 1 gives 0.76, kept within
        // 0.05..0.95.
        case 4:  return sgn (p < std::clamp (0.18f + 0.58f * m, 0.05f, 0.95f));              // Pulse
        case 5:  return 0.86f * nextPreviewNoise (noise);                                    // Noise
        case 6:  return std::tanh (0.28f * ramp (p + 0.018f) + 0.78f * u + 0.18f * ramp (p - 0.014f)); // SuperSaw
        case 7:  return std::tanh (0.7f * u + 0.32f * ramp (p + 0.026f) + 0.3f * ramp (p - 0.022f)
                                   + 0.035f * std::sin (9.0f * theta));                       // HyperSaw
        case 8:  return std::tanh (1.05f * u + 0.08f * std::sin (5.0f * theta));             // Bright Saw
        case 9:  return std::tanh (0.24f * t + 0.7f * u);                                    // Soft Wide Saw
        case 10: return std::tanh (0.7f * ramp (p + 0.02f) - 0.52f * ramp (p - 0.017f)
                                   + 0.24f * sgn (fr (p + 0.25f) < 0.45f));                   // Reece Saw
        case 11: return std::tanh (0.84f * u
                                   + 0.18f * sgn (fr (p + 0.004f) < std::clamp (0.36f + 0.16f * m, 0.05f, 0.95f))); // Pluck Saw
        case 12: return std::tanh (0.34f * (1.0f - 4.0f * std::abs (fr (3.0f * p + 0.12f * m) - 0.5f)) + 0.62f * s); // Glass
        case 13: return std::tanh (1.8f * (0.44f * u + s));                                  // Metallic
        case 14: return formantPreviewSample (p, m);                                         // Formant
        case 15: return std::tanh (0.42f * std::sin (theta / 2.0f) + 0.5f * s + 0.12f * u);  // Air
        case 16: return std::tanh ((0.48f * u + s) * (1.0f + 3.0f * (0.35f + 0.65f * m)));   // Fold
        case 17: return 0.5f * nextPreviewNoise (noise) + 0.32f * s + 0.18f * u;             // Noise Texture
        default: return clampUnit (u * m + s);
    }
}
} // namespace

float nextPreviewNoise (std::uint32_t& state)
{
    // One linear congruential step; unsigned overflow wraps the state modulo 2^32.
    state = state * 1664525u + 1013904223u;
    return noiseValue (state);
}

float formantPreviewSample (float p, float m)
{
    // Morph moves the two upper partials: m = 0 puts them at 2.35 and 4.7 times the phase, m = 1
    // at 2.9 and 5.8.
    const float r = 0.35f + 0.55f * m;
    const float s = std::sin (twoPi * p);
    return std::tanh (0.35f * std::sin (twoPi * fr ((r + 2.0f) * p)) + 0.52f * s
                      + 0.18f * std::sin (twoPi * fr ((2.0f * r + 4.0f) * p)));
}

std::vector<float> makeOscillatorPreview (int waveIndex, float morph)
{
    std::vector<float> samples ((size_t) oscillatorPreviewLength);
    // The seed depends only on waveIndex, so noise previews come out identical on every redraw.
    std::uint32_t noise = (std::uint32_t) waveIndex * 977u + 0x12345678u;
    for (int i = 0; i < oscillatorPreviewLength; ++i)
        samples[(size_t) i] = clampUnit (oscillatorSample (waveIndex, (float) i * 0.00390625f, morph, noise));
    return samples;
}

float bendPreviewPhase (float phase, float bend)
{
    // The exponent is 2^(-2 * bend). Bend 0 leaves the phase unchanged, bend 1 raises 0.5 to about
    // 0.84, and bend -1 lowers it to 0.0625. Bend is clamped to -1..1.
    const float exponent = std::pow (2.0f, -2.0f * std::clamp (bend, -1.0f, 1.0f));
    return std::pow (fr (phase), exponent);
}

float steppedPreviewValue (float phase, int steps)
{
    // Quantises the phase into equal levels from -1 to 1. With 3 steps, the thirds give -1, 0 and
    // 1. steps must be above 1, since the result is divided by steps - 1.
    return std::floor ((float) steps * fr (phase)) / (float) (steps - 1) * 2.0f - 1.0f;
}

float lfoPreviewShape (int shape, float p, float bend, float x, PreviewNoise& noise, int index, int count)
{
    const float q = bendPreviewPhase (p, bend);
    const float theta = twoPi * q;
    const float s = std::sin (theta);
    float v = s;
    switch (shape)
    {
        case 0:  v = s; break;                                                  // Sine
        case 1:  v = 2.0f * q - 1.0f; break;                                    // Ramp
        case 2:  v = 1.0f - 4.0f * std::abs (q - 0.5f); break;                  // Triangle
        case 3:  v = 1.0f - 2.0f * q; break;                                    // Saw
        case 4:  v = q < 0.5f ? 1.0f - 4.0f * q : -1.0f; break;                 // Saw Half
        case 5:  v = sgn (q < 0.5f); break;                                     // Square
        case 6:  v = std::tanh (1.45f * s); break;                              // Tube Soft
        case 7:  v = std::tanh (3.0f * s); break;                               // Tube Strong
        case 8:  v = std::sin (theta + x * s); break;                           // Waist
        case 9:  v = 1.0f - 2.0f * std::pow (q, 0.35f + 1.5f * x); break;       // Curve Down
        case 10: v = 2.0f * std::pow (q, 0.35f + 1.5f * x) - 1.0f; break;       // Curve Up
        case 11: v = (1.0f - q) * std::sin (3.0f * theta); break;               // Chimes
        case 12: v = std::sin (2.0f * theta + 0.35f * std::sin (5.0f * theta)); break; // Planes
        case 13: v = std::sin (pi * q); break;                                  // Half Sine
        case 14: v = std::sin (theta + 1.4f * std::sin (2.0f * theta)); break;  // FM Sine
        case 15: v = 1.0f - 2.0f * std::pow (q, 0.18f + 0.45f * x); break;      // Double Fall
        case 16: v = steppedPreviewValue (q, 3); break;                         // 3 Steps
        case 17: v = steppedPreviewValue (q, 4); break;                         // 4 Steps
        case 18: v = steppedPreviewValue (q, 8); break;                         // 8 Steps
        case 19: v = nextPreviewNoise (noise.state); break;                     // Noise
        case 20:                                                                // Random Glide
        {
            // g is the position within each of eight segments of the bent phase. A new target is
            // drawn only when a point lands in the first hundredth of a segment, and the previous
            // target becomes the start.
            const float g = 8.0f * q - std::trunc (8.0f * q);
            if (g < 0.01f)
            {
                noise.from = noise.target;
                noise.target = nextPreviewNoise (noise.state);
            }
            v = noise.from + (noise.target - noise.from) * g;
            break;
        }
        case 21:                                                                // Random Hold
        {
            // Draws a new random value at index 0 and whenever this point's bent phase enters a
            // different eighth than the previous point's did; otherwise the held value repeats.
            const float previous = index > 0 ? bendPreviewPhase ((float) (index - 1) / (float) count, bend) : 0.0f;
            if (index > 0 && std::trunc (8.0f * previous) == std::trunc (8.0f * q))
                v = noise.hold;
            else
                v = noise.hold = nextPreviewNoise (noise.state);
            break;
        }
        default: v = s; break;
    }
    return clampUnit (v);
}

std::vector<float> fillLfoPreview (int waveA, int waveB, float blend, float bendA, float bendB, bool bipolar)
{
    std::vector<float> samples ((size_t) lfoPreviewLength);
    auto noiseA = seededNoise ((std::uint32_t) waveA * 1166832025u + 3138643246u);
    auto noiseB = seededNoise ((std::uint32_t) waveB * 1586292325u + 491678444u);
    // Only the crossfade amount is clamped; the raw blend value is also passed to the shapes as
    // their x parameter.
    const float mix = std::clamp (blend, 0.0f, 1.0f);
    for (int i = 0; i < lfoPreviewLength; ++i)
    {
        const float p = (float) i / (float) lfoPreviewLength;
        const float va = lfoPreviewShape (waveA, p, bendA, blend, noiseA, i, lfoPreviewLength);
        const float vb = lfoPreviewShape (waveB, p, bendB, blend, noiseB, i, lfoPreviewLength);
        float v = va + (vb - va) * mix;
        // Unipolar previews map -1..1 to 0..1.
        if (! bipolar)
            v = 0.5f * v + 0.5f;
        samples[(size_t) i] = clampUnit (v);
    }
    return samples;
}
} // namespace rsq::editor
