/*
 * Defines the per-sample wave functions of the generic path and the band-limiting helpers they
 * share. Each wave takes a phase p in 0..1, an increment inc (cycles per sample), a morph M and
 * its SubOscillator, whose noise and glide state the noise waves advance. Most waves sum saw,
 * pulse and sine-partial pieces and end in rationalTanh. Partials fade out as inc times their
 * number crosses 0.30 to 0.46. Edges are smoothed by PolyBLEP residuals, or, with a table mix k
 * above 0, by band-limited tables picked from inc. waveFunction, waveRunFunction and renderWave
 * map a wave index to these forms.
 */
#include "dsp/osc/WaveGenerators.h"

#include "dsp/osc/AnalogPulseRun.h"
#include "dsp/osc/AnalogSawRun.h"
#include "dsp/osc/OscillatorRandom.h"
#include "dsp/osc/PartialWaveRuns.h"
#include "dsp/osc/RationalTanh.h"
#include "dsp/osc/SawFamilyRuns.h"
#include "dsp/osc/ShapingBlocks.h"
#include "dsp/osc/SineTriangleRuns.h"
#include "dsp/osc/WaveTables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rsq::dsp
{
namespace
{
float S (float x) noexcept { return readAux (AuxWave::sine, x); }
float T (float x) noexcept { return readAux (AuxWave::triangle, x); }
float frac (float x) noexcept { return wrapPhase (x); }
// Four times noiseSmooth, clamped to ±1.
float smoothNoise (float noiseSmooth) noexcept { return std::clamp (4.0f * noiseSmooth, -1.0f, 1.0f); }

// noiseSmooth = 0.985 noiseSmooth + 0.015 (bipolar draw)
void feedSmoothNoise (SubOscillator& sub) noexcept
{
    // Each call consumes one draw from rngState.
    sub.noiseSmooth = 0.985f * sub.noiseSmooth + 0.015f * drawBipolar (sub.rngState);
}

float sineWave (float p, float inc, float M, SubOscillator&)
{
    // Sine plus partials 2 and 3, whose levels grow with M from 0.02 to 0.05 and from 0.01 to
    // 0.03.
    return rationalTanh (1.02f * S (p) + (0.02f + 0.03f * M) * sinePartial (p, inc, 2, 0.03f)
                         + (0.01f + 0.02f * M) * sinePartial (p, inc, 3, 0.12f));
}

float triangleWave (float p, float inc, float M, SubOscillator&)
{
    return rationalTanh (0.96f * T (p) + (0.035f + 0.045f * M) * sinePartial (p, inc, 3, 0.04f));
}

float sawWave (float p, float inc, float M, SubOscillator&)
{
    return analogSaw (p, inc, 0.7f * M, 0.36f);
}

void sawWaveRun (const float* p, float* out, int n, float inc, float M)
{
    analogSawRun (p, out, n, inc, 0.7f * M, 0.36f);
}

float squareWave (float p, float inc, float M, SubOscillator&)
{
    // Width 0.5 with k 0.40 makes mipSquareOrPulse read the square table.
    return analogPulse (p, inc, 0.5f, M, 0.40f);
}

void squareWaveRun (const float* p, float* out, int n, float inc, float M)
{
    analogPulseRun (p, out, n, inc, 0.5f, M, 0.40f);
}

float pulseWave (float p, float inc, float M, SubOscillator&)
{
    // Width runs from 0.18 to 0.76 with M. M = 0 gives 0.18, which falls outside the pulse table's
    // 0.215..0.505 and uses PolyBLEP; M = 0.1 gives 0.238 and reads the pulse table.
    return rationalTanh (0.92f * mipSquareOrPulse (p, inc, 0.18f + 0.58f * M, 0.36f)
                         + 0.18f * mipSquareOrPulse (frac (p + 0.012f), inc, 0.5f, 0.36f));
}

// Not saturated: white noise plus a little smoothed noise.
float noiseWave (float, float, float M, SubOscillator& sub)
{
    const float white = drawBipolar (sub.rngState);
    feedSmoothNoise (sub);
    // M = 0 mixes 0.92 white with 0.1 smoothed; M = 1 mixes 0.74 white with 0.34 smoothed.
    return (0.92f - 0.18f * M) * white + (0.1f + 0.24f * M) * smoothNoise (sub.noiseSmooth);
}

float stackOnlyWave (float, float, float, SubOscillator&)
{
    // SuperSaw and HyperSaw never reach the generic path, so their entries give 0. waveFunction
    // also returns this function for bad indices.
    return 0.0f;
}

float brightSawWave (float p, float inc, float, SubOscillator&)
{
    // Morph is ignored: fixed brightness 1 and table mix 0.44, plus partials 5 and 13.
    return rationalTanh (1.04f * layeredSaw (p, inc, 1.0f, 0.44f) + 0.06f * sinePartial (p, inc, 5, 0.07f)
                         + 0.03f * sinePartial (p, inc, 13, 0.02f));
}

float softWideSawWave (float p, float inc, float M, SubOscillator&)
{
    return rationalTanh (0.76f * analogSaw (frac (p + 0.006f), inc, 0.55f * M, 0.40f)
                         + 0.2f * T (frac (p - 0.01f)) + 0.07f * sinePartial (p, inc, 2, 0.1f));
}

float reeceSawWave (float p, float inc, float M, SubOscillator&)
{
    // Two saws a few hundredths of a cycle apart, the second subtracted, plus a pulse a quarter
    // cycle ahead. The pulse width stays in 0.45..0.55, inside the square table's window for every
    // M.
    return rationalTanh (0.68f * analogSaw (frac (p + 0.018f + 0.012f * M), inc, 0.65f, 0.5f)
                         - 0.5f * analogSaw (frac (p - 0.015f), inc, 0.48f, 0.5f)
                         + 0.26f * analogPulse (frac (p + 0.25f), inc, 0.45f + 0.1f * M, 0.38f, 0.5f));
}

float pluckSawWave (float p, float inc, float M, SubOscillator&)
{
    return rationalTanh (0.86f * analogSaw (p, inc, 0.38f, 0.44f)
                         + 0.16f * mipSquareOrPulse (frac (p + 0.004f), inc, 0.36f + 0.16f * M, 0.44f)
                         + 0.04f * sinePartial (p, inc, 6, 0.025f));
}

float glassWave (float p, float inc, float M, SubOscillator&)
{
    // Partials 3.01 and 5.02 move further from harmonic as M rises, reaching 3.23 and 5.46 at M =
    // 1.
    return rationalTanh ((0.38f + 0.1f * M) * sinePartial (p, inc, 1, 0.0f)
                         + (0.16f + 0.05f * M) * sinePartial (p, inc, 2, 0.071f)
                         + 0.26f * sinePartial (p, inc, 3.01f + 0.22f * M, 0.117f)
                         + 0.18f * sinePartial (p, inc, 5.02f + 0.44f * M, 0.039f)
                         + (0.055f + 0.025f * M) * sinePartial (p, inc, 9, 0.19f));
}

float metallicWave (float p, float inc, float M, SubOscillator&)
{
    // Inharmonic ratios near 2, 3.41 and 5.71, each stretched by M, plus partial 11.
    return rationalTanh (0.3f * S (p) + 0.3f * sinePartial (p, inc, 1.997f + 0.11f * M, 0.053f)
                         + 0.25f * sinePartial (p, inc, 3.414f + 0.34f * M, 0.191f)
                         + 0.16f * sinePartial (p, inc, 5.713f + 0.48f * M, 0.027f)
                         + 0.035f * sinePartial (p, inc, 11, 0.23f));
}

float formantWave (float p, float inc, float M, SubOscillator&)
{
    return rationalTanh (0.68f * sineStackFold (p, M)
                         + (0.22f + 0.05f * M) * sinePartial (p, inc, 2.2f + 0.9f * M, 0.071f)
                         + (0.16f + 0.04f * M) * sinePartial (p, inc, 4.5f + 1.85f * M, 0.183f)
                         + 0.07f * sinePartial (p, inc, 6.6f + 1.2f * M, 0.031f));
}

float airWave (float p, float inc, float M, SubOscillator& sub)
{
    feedSmoothNoise (sub);
    // A partial blend with a little smoothed noise, 0.015 at M = 0 and 0.055 at M = 1.
    return rationalTanh (0.9f * partialBlend (p, inc, M) + (0.015f + 0.04f * M) * smoothNoise (sub.noiseSmooth));
}

float foldedWave (float p, float inc, float M, SubOscillator&)
{
    const float o = 0.42f * polyBlepTableSaw (p, inc) + 0.42f * S (p);
    // The fold amount runs from 0.3 to 0.88 with M, applied to the saw and sine mix plus partial
    // 3.
    const float f = foldWave (o + 0.18f * sinePartial (p, inc, 3, 0.071f), 0.3f + 0.58f * M);
    return rationalTanh (0.88f * f + 0.16f * o + (0.045f + 0.035f * M) * sinePartial (p, inc, 8 + 3 * M, 0.119f));
}

// Smoothed noise over a random level that glides to a new target every 513 samples.
float noiseTextureWave (float p, float inc, float M, SubOscillator& sub)
{
    feedSmoothNoise (sub);
    const float texture = smoothNoise (sub.noiseSmooth);
    // The counter renews the target once it passes 512, that is every 513 calls.
    ++sub.glideCounter;
    sub.rngState = randomStep (sub.rngState); // a second step whose value goes unused
    if (sub.glideCounter > 512)
    {
        sub.glideCounter = 0;
        sub.glideTarget = drawBipolar (sub.rngState);
    }
    // glideValue moves 0.35% of the remaining distance toward its target on each sample.
    sub.glideValue = sub.glideValue + 0.0035f * (sub.glideTarget - sub.glideValue);
    return rationalTanh (0.32f * partialBlend (p, inc, M) + (0.18f + 0.18f * M) * sub.glideValue + 0.46f * texture);
}

// clang-format off
constexpr std::array<WaveFunction, waveCount> waveFunctions {
    sineWave,        // 0 Sine
    triangleWave,    // 1 Triangle
    sawWave,         // 2 Saw
    squareWave,      // 3 Square
    pulseWave,       // 4 Pulse
    noiseWave,       // 5 Noise
    stackOnlyWave,   // 6 SuperSaw
    stackOnlyWave,   // 7 HyperSaw
    brightSawWave,   // 8 Bright Saw
    softWideSawWave, // 9 Soft Wide Saw
    reeceSawWave,    // 10 Reece Saw
    pluckSawWave,    // 11 Pluck Saw
    glassWave,       // 12 Glass
    metallicWave,    // 13 Metallic
    formantWave,     // 14 Formant
    airWave,         // 15 Air
    foldedWave,      // 16 Fold
    noiseTextureWave // 17 Noise Texture
};

// Table mix k per wave; 0 keeps a wave on the PolyBLEP forms.
constexpr std::array<float, waveCount> waveTableMixes {
    0.0f,  0.0f,  0.36f, 0.40f, 0.36f, 0.0f,  // Sine, Triangle, Saw, Square, Pulse, Noise
    0.0f,  0.0f,  0.44f, 0.40f, 0.5f,  0.44f, // SuperSaw, HyperSaw, Bright Saw, Soft Wide Saw, Reece Saw, Pluck Saw
    0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  // Glass, Metallic, Formant, Air, Fold, Noise Texture
};
// clang-format on
} // namespace

float waveTableMix (int waveIndex) noexcept
{
    // Indices out of range get 0, which keeps a wave on PolyBLEP.
    if (waveIndex < 0 || waveIndex >= waveCount)
        return 0.0f;
    return waveTableMixes[static_cast<std::size_t> (waveIndex)];
}

float partialFade (float inc, float partial) noexcept
{
    // The fade is 1 up to 0.30 and 0 from 0.46. For example, inc 0.01 and partial 38 give x =
    // 0.38, t = 0.5 and a fade of 0.5.
    const float x = inc * partial; // the partial's frequency over the sample rate
    if (x <= 0.30f)
        return 1.0f;
    if (x >= 0.46f)
        return 0.0f;
    const float t = (x - 0.30f) / 0.16f;
    // A smoothstep falling from 1 to 0, so the fade has no corner at either end.
    return 1.0f - (3.0f - 2.0f * t) * t * t;
}

float sinePartial (float p, float inc, float partial, float offset) noexcept
{
    const float fade = partialFade (inc, partial);
    if (fade <= 0.0f)
        return 0.0f;
    // The phase is partial * p + offset, wrapped. A non-integer partial therefore restarts its
    // phase each time p wraps.
    return fade * S (frac (partial * p + offset));
}

float polyBlepResidual (float t, float inc) noexcept
{
    // Zero, negative or NaN increments give no correction.
    if (! (inc > 0.0f))
        return 0.0f;
    if (t < inc)
    {
        // Just after the edge, t = 0 gives -1 and t = inc gives 0.
        const float x = t / inc;
        return 2.0f * x - x * x - 1.0f;
    }
    if (t > 1.0f - inc)
    {
        // Just before the edge this is (x + 1)^2: 0 at t = 1 - inc, rising to 1 as t reaches 1.
        const float x = (t - 1.0f) / inc;
        return x * x + 2.0f * x + 1.0f;
    }
    return 0.0f;
}

float polyBlepTableSaw (float p, float inc) noexcept
{
    // Subtracting the residual rounds the saw's reset at phase 0, and the result is held to ±1.12.
    return std::clamp (readAux (AuxWave::saw, p) - polyBlepResidual (p, inc), -1.12f, 1.12f);
}

float polyBlepPulse (float p, float inc, float width) noexcept
{
    // The width is held to 0.05..0.95, so both edges stay at least 0.05 cycle apart.
    const float w = std::clamp (width, 0.05f, 0.95f);
    const float naive = p < w ? 1.0f : -1.0f;
    // The residual is added at the rising edge (phase 0) and subtracted at the falling edge w. At
    // p = 0 the naive 1 plus -1 gives 0, the midpoint of the jump.
    return std::clamp (naive + polyBlepResidual (p, inc) - polyBlepResidual (frac (p - w), inc), -1.12f, 1.12f);
}

float mipSaw (float p, float inc, float k, float brightness) noexcept
{
    // k only switches between PolyBLEP and the tables; its value does not weigh the mix.
    if (k <= 0.0f)
        return polyBlepTableSaw (p, inc);
    const int level = mipLevelForIncrement (inc);
    const float saw = readBandLimited (BandLimitedSet::saw, level, p);
    // Brightness at or below 0.35 reads the plain saw table. Brightness 1 gives g = 0.273 of the
    // stack table.
    const float g = std::clamp ((brightness - 0.35f) * 0.42f, 0.0f, 0.42f);
    if (g <= 0.0f)
        return saw;
    const float stack = readBandLimited (BandLimitedSet::stack, level, frac (p + 0.0035f * brightness));
    return saw + g * (stack - saw);
}

float mipSquareOrPulse (float p, float inc, float width, float k) noexcept
{
    if (k <= 0.0f)
        return polyBlepPulse (p, inc, width);
    // Widths within 0.055 of 0.5 read the square table. The remaining widths from 0.215 to 0.505
    // read the pulse table, and all others fall back to PolyBLEP.
    if (std::abs (width - 0.5f) <= 0.055f)
        return readBandLimited (BandLimitedSet::square, mipLevelForIncrement (inc), p);
    if (std::abs (width - 0.36f) <= 0.145f)
        return readBandLimited (BandLimitedSet::pulse, mipLevelForIncrement (inc), p);
    return polyBlepPulse (p, inc, width);
}

float analogSaw (float p, float inc, float c, float k) noexcept
{
    // The phase is warped by two small sines, the fundamental and a shifted second harmonic, both
    // growing with c.
    const float warped = frac (p + (0.3f + 0.72f * c) * 0.018f * S (p) + 0.0045f * (c + 0.2f) * S (frac (2.0f * p + 0.13f)));
    const float a = polyBlepTableSaw (warped, inc);
    const float b = mipSaw (frac (p + 0.0025f + 0.0015f * c), inc, k, c);
    const float octave = S (frac (2.0f * p + 0.018f)) * partialFade (inc, 2);
    const float halfRate = S (frac (0.5f * p + 0.035f)); // half a sine per cycle, restarting with p
    const float g3 = sinePartial (p, inc, 3, 0.037f);
    const float g5 = sinePartial (p, inc, 5, 0.011f);
    float g4 = 0.0f, g6 = 0.0f, g8 = 0.0f, high = 0.0f;
    // With k at or below 0 there is no table saw, so partials 4, 6, 8 and the high group are
    // added.
    if (k <= 0.0f)
    {
        // Without the table saw these partials carry the brightness themselves.
        g4 = sinePartial (p, inc, 4, 0.029f);
        g6 = sinePartial (p, inc, 6, 0.053f);
        g8 = sinePartial (p, inc, 8, 0.071f);
        high = 2.15f * ((0.007f + 0.005f * c) * sinePartial (p, inc, 9, 0.041f)
                        + (0.01f + 0.007f * c) * sinePartial (p, inc, 7, 0.023f)
                        + (0.004f + 0.003f * c) * sinePartial (p, inc, 11, 0.017f));
    }
    // The table saw gets weight 0.115 when present; without a table, b is a second PolyBLEP saw at
    // weight 0.05.
    const float m = k > 0.0f ? 0.115f : 0.05f;
    float y = (0.98f + 0.07f * c) * a + m * b + (0.125f + 0.07f * c) * octave + (0.074f + 0.038f * c) * g3
              + (0.04f + 0.018f * c) * g4 + (0.027f + 0.015f * c) * g5 + (0.017f + 0.012f * c) * g6
              + (0.01f + 0.009f * c) * g8 + (0.02f + 0.014f * c) * halfRate + high;
    // Adding a y^2 term gives even-order asymmetry before the gain of 1.16 + 0.1 c and
    // rationalTanh.
    y = (y + (0.018f + 0.018f * c) * y * y) * (1.16f + 0.1f * c);
    return rationalTanh (y);
}

float layeredSaw (float p, float inc, float c, float k) noexcept
{
    // The inner table mixes are 0.56 k and 0.65 k, so k = 0 keeps every part on PolyBLEP.
    const float a = analogSaw (frac (p + 0.0095f * (c + 0.25f)), inc, c, 0.56f * k);
    const float b = mipSaw (frac (p - 0.0065f * (0.7f * c + 0.3f)), inc, k, c);
    const float q = mipSquareOrPulse (frac (p + 0.0038f * S (frac (3.0f * p + 0.12f * c))), inc, 0.48f + 0.07f * c, 0.65f * k);
    const float octave = S (frac (2.0f * p + 0.006f)) * partialFade (inc, 2);
    float high = 0.0f;
    if (k <= 0.0f)
        high = 0.028f * sinePartial (p, inc, 11, 0.049f) + 0.02f * sinePartial (p, inc, 13, 0.029f)
               + (0.01f + 0.01f * c) * sinePartial (p, inc, 17, 0.091f);
    const float z = mipSquareOrPulse (frac (p + 0.018f * c), inc, 0.46f + 0.08f * c, 0.65f * k);
    // The layers are mostly the warped saw (0.78) and the table saw (0.28), plus small pulse,
    // octave and partial-7 layers.
    return rationalTanh (0.055f * z + (0.055f + 0.03f * c) * octave + 1.08f * (0.28f * b + 0.78f * a + 0.07f * q)
                         + (0.052f + 0.026f * c) * sinePartial (p, inc, 7, 0.065f) + high);
}

float analogPulse (float p, float inc, float width, float c, float k) noexcept
{
    const float warped = frac (p + 0.009f * S (frac (2.0f * p + 0.18f * c)));
    const float l = mipSquareOrPulse (warped, inc, width, k);
    // Partial 5 is added only when no table is in use.
    const float f = k <= 0.0f ? (0.026f + 0.018f * c) * sinePartial (p, inc, 5, 0.023f) : 0.0f;
    return rationalTanh (0.045f * S (frac (0.5f * p)) + (0.9f + 0.04f * c) * l + (0.13f + 0.065f * c) * S (p)
                         + (0.055f + 0.03f * c) * sinePartial (p, inc, 3, 0.041f) + f);
}

float sineStackFold (float p, float m) noexcept
{
    const float b = 0.35f + 0.55f * m;
    // This is the one wave piece here that uses std::tanh rather than rationalTanh. m moves the
    // two upper sines from ratios 2.35 and 4.7 up to 2.9 and 5.8.
    return std::tanh (0.52f * S (p) + 0.35f * S (frac ((2.0f + b) * p)) + 0.18f * S (frac ((4.0f + 2.0f * b) * p)));
}

float partialBlend (float p, float inc, float m) noexcept
{
    // Triangle and sine plus partials 4, 7, 12 and 17, each faded near the top of the band.
    return rationalTanh (0.22f * T (p) + (0.42f - 0.1f * m) * S (p) + (0.14f + 0.06f * m) * sinePartial (p, inc, 4, 0.049f)
                         + (0.09f + 0.045f * m) * sinePartial (p, inc, 7, 0.091f) + 0.045f * sinePartial (p, inc, 12, 0.033f)
                         + 0.022f * sinePartial (p, inc, 17, 0.057f));
}

WaveFunction waveFunction (int waveIndex) noexcept
{
    // Indices out of range get the silent stack-only function rather than reading past the table.
    if (waveIndex < 0 || waveIndex >= waveCount)
        return stackOnlyWave;
    return waveFunctions[static_cast<std::size_t> (waveIndex)];
}

WaveRunFunction waveRunFunction (int waveIndex) noexcept
{
    if (waveIndex == static_cast<int> (Wave::sine))
        return sineWaveRun;
    if (waveIndex == static_cast<int> (Wave::triangle))
        return triangleWaveRun;
    if (waveIndex == static_cast<int> (Wave::saw))
        return sawWaveRun;
    if (waveIndex == static_cast<int> (Wave::square))
        return squareWaveRun;
    if (waveIndex == static_cast<int> (Wave::brightSaw))
        return brightSawWaveRun;
    if (waveIndex == static_cast<int> (Wave::softWideSaw))
        return softWideSawWaveRun;
    if (waveIndex == static_cast<int> (Wave::reeceSaw))
        return reeceSawWaveRun;
    if (waveIndex == static_cast<int> (Wave::pluckSaw))
        return pluckSawWaveRun;
    if (waveIndex == static_cast<int> (Wave::glass))
        return glassWaveRun;
    if (waveIndex == static_cast<int> (Wave::metallic))
        return metallicWaveRun;
    // The remaining waves have no run form; renderGeneric then renders them sample by sample.
    return nullptr;
}

float renderWave (int waveIndex, float p, float inc, float morph, SubOscillator& sub) noexcept
{
    // Indices out of range give 0 without touching the SubOscillator.
    if (waveIndex < 0 || waveIndex >= waveCount)
        return 0.0f;
    return waveFunctions[static_cast<std::size_t> (waveIndex)](p, inc, morph, sub);
}
} // namespace rsq::dsp
