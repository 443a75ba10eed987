/*
 * Turns each shape type into a per-sample shaping function and builds the setup that applies it.
 * makeWaveShaping clamps the amounts and morph, looks up the wave's table mix and picks the mode
 * from shapingModes. None, Phase Bend and out-of-range types get a null mode, so the sample passes
 * unchanged. Per sample, the inline applyWaveShaping fills in phase and increment and calls the
 * mode. Modes may advance driveMemory, noiseWobble or rngState, so one sub-oscillator's samples
 * must be shaped in order.
 */
#include "dsp/osc/WaveShaping.h"

#include "dsp/osc/OscillatorRandom.h"
#include "dsp/osc/RationalTanh.h"
#include "dsp/osc/ShapingBlocks.h"
#include "dsp/osc/WaveGenerators.h"
#include "dsp/osc/WaveTables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rsq::dsp
{
namespace
{
float sine (float p) noexcept { return readAux (AuxWave::sine, p); }
float frac (float x) noexcept { return wrapPhase (x); }

using ShapingMode = WaveShapingSetup::Mode;

float passThrough (float h, const ShapingInput&, SubOscillator&) { return h; }

float softDrive (float h, const ShapingInput& in, SubOscillator& sub)
{
    return organicDrive (h, in.A1, 0.32f, sub.driveMemory);
}

float hardClip (float h, const ShapingInput& in, SubOscillator& sub)
{
    const float a = organicDrive (h, in.A1, 0.18f, sub.driveMemory);
    // The knee runs from 0.76 at A2 = 0 down to 0.58 at A2 = 1, so the clamp never bites for
    // amounts in 0..1; the knee gain rises from 1.25 to 3.6 with A1.
    const float b = softKneeWave (a, std::clamp (0.76f - 0.18f * in.A2, 0.48f, 0.88f), 1.25f + 2.35f * in.A1);
    // The dry share falls from 0.28 at A1 = 0 to 0.1 at A1 = 1, while the clipped share rises from
    // 0.88 to 0.98.
    return rationalTanh ((0.1f + 0.18f * (1.0f - in.A1)) * h + (0.88f + 0.1f * in.A1) * b);
}

// Square, Pulse and Pluck Saw already carry a pulse, so they take a stronger blend of the new one.
float pulseWidth (float h, const ShapingInput& in, SubOscillator&)
{
    // The width spans 0.11 at A1 = 0 to 0.89 at A1 = 1; it only selects the table set.
    const float p = mipSquareOrPulse (in.W, in.inc, 0.5f + 0.78f * (in.A1 - 0.5f), in.k);
    const bool pulsedWave = in.wave == Wave::square || in.wave == Wave::pulse || in.wave == Wave::pluckSaw;
    // For pulsed waves the blend runs from 0.52 to 0.80 as A1 goes 0 to 1; for the rest it runs
    // from 0.1 to 0.32.
    const float a = pulsedWave ? std::clamp (0.52f + 0.28f * in.A1, 0.42f, 0.88f)
                               : std::clamp (0.1f + 0.22f * in.A1, 0.08f, 0.34f);
    return rationalTanh ((1.0f - a) * h + a * p);
}

float mirrorFold (float h, const ShapingInput& in, SubOscillator& sub)
{
    const float J = std::clamp (0.55f * in.A1, 0.0f, 1.0f);
    float& mem = sub.driveMemory;
    // A slow one-pole (0.0014 per sample) tracks the offset of h, bounded to +-1.2; the drive
    // modes share this memory.
    mem = std::clamp (mem + 0.0014f * (h - mem), -1.2f, 1.2f);
    // 0.63661975 = 2 / pi, so atan maps onto -1..1
    float u = std::atan (((1.0f + 3.25f * J) * h + 0.22f * J * mem) * (1.18f + 0.42f * J)) * 0.63661975f;
    u = u / (1.0f + 0.34f * J) + 0.035f * J * (u - mem);
    const float v = rationalTanh (u);
    // The fold depth is 0.9 A1; at A1 = 1 the dry share drops to 0.58.
    return rationalTanh (foldWave (v, 0.9f * in.A1) * (0.46f + 0.54f * in.A1) + (1.0f - 0.42f * in.A1) * h);
}

float asymmetricClip (float h, const ShapingInput& in, SubOscillator& sub)
{
    // Maps A2 0..1 onto a bias of -1..1, so A2 = 0.5 gives the symmetric case.
    return organicDrive (h, in.A1, std::clamp (2.0f * in.A2 - 1.0f, -1.0f, 1.0f), sub.driveMemory);
}

float ringMod (float h, const ShapingInput& in, SubOscillator&)
{
    // The ring carrier runs at (1 + 3 A2) times the phase; at A1 = 1 the dry part is trimmed to
    // 0.75.
    return rationalTanh (sine (frac ((1.0f + 3.0f * in.A2) * in.W)) * h * in.A1 + (1.0f - 0.25f * in.A1) * h);
}

float hardSync (float h, const ShapingInput& in, SubOscillator&)
{
    // The sync ratio runs from 1 to 8; A1 = 0.5 gives r = 4.5.
    const float r = 1.0f + 7.0f * in.A1;
    // The increment is scaled by r and capped at 0.45, so the faster slave saw reads a table level
    // suited to its own rate.
    const float s = mipSaw (frac (r * in.W), std::clamp (r * in.inc, 0.0f, 0.45f), in.k, in.M);
    return rationalTanh (s * (0.35f + 0.55f * in.A2) + (1.0f - 0.55f * in.A2) * h);
}

float formantShift (float h, const ShapingInput& in, SubOscillator&)
{
    const float f = sineStackFold (frac (in.W + 0.13f * in.A2), in.A1);
    return rationalTanh (f * (0.35f + 0.55f * in.A1) + (1.0f - 0.45f * in.A1) * h);
}

float organicDrift (float h, const ShapingInput& in, SubOscillator&)
{
    const float s = sine (frac (0.5f * in.W + 0.17f * in.A2));
    // A half-rate sine moves the read phase by up to 0.03 A1 cycles.
    const float p = frac (in.W + 0.03f * in.A1 * s);
    return rationalTanh (0.1f * in.A1 * mipSaw (p, in.inc, in.k, in.M) + h);
}

float noiseBlend (float h, const ShapingInput& in, SubOscillator& sub)
{
    const float n = drawBipolar (sub.rngState);
    // Smooths the white noise with a one-pole (0.018 per sample).
    sub.noiseWobble = sub.noiseWobble + 0.018f * (n - sub.noiseWobble);
    const float s = sine (frac (7.0f * in.W + in.A2));
    // partialFade with partial 7 silences the 7x sine once 7 inc reaches 0.46.
    return rationalTanh ((0.055f + 0.055f * in.A2) * in.A1 * sub.noiseWobble
                         + 0.1f * in.A1 * s * partialFade (in.inc, 7) + h);
}

// clang-format off
constexpr std::array<ShapingMode, shapeTypeCount> shapingModes {
    passThrough,    // 0 None
    softDrive,      // 1 Soft Drive
    hardClip,       // 2 Hard Clip
    pulseWidth,     // 3 Pulse Width
    passThrough,    // 4 Phase Bend
    mirrorFold,     // 5 Mirror Fold
    asymmetricClip, // 6 Asymmetric Clip
    ringMod,        // 7 Ring Mod
    hardSync,       // 8 Hard Sync
    formantShift,   // 9 Formant Shift
    organicDrift,   // 10 Organic Drift
    noiseBlend      // 11 Noise Blend
};
// clang-format on
} // namespace

WaveShapingSetup makeWaveShaping (const OscillatorSettings& settings) noexcept
{
    WaveShapingSetup setup;
    // Type 0 and out-of-range types return the default setup with a null mode.
    if (settings.shapeType <= 0 || settings.shapeType >= shapeTypeCount)
        return setup;
    // W and inc stay 0 here; applyWaveShaping fills them in for each sample.
    setup.input = { std::clamp (settings.shapeAmount1, 0.0f, 1.0f),
                    std::clamp (settings.shapeAmount2, 0.0f, 1.0f),
                    0.0f,
                    0.0f,
                    waveTableMix (settings.waveIndex),
                    std::clamp (settings.morph, 0.0f, 1.0f),
                    static_cast<Wave> (settings.waveIndex) };
    const ShapingMode mode = shapingModes[static_cast<std::size_t> (settings.shapeType)];
    // passThrough entries are stored as null, so the inline path returns h without a call.
    setup.mode = mode == passThrough ? nullptr : mode;
    return setup;
}

float applyWaveShaping (float h, const OscillatorSettings& settings, float phase, float inc,
                        SubOscillator& sub) noexcept
{
    // Rebuilds the setup on every call; callers rendering a run should call makeWaveShaping once.
    WaveShapingSetup setup = makeWaveShaping (settings);
    return applyWaveShaping (h, setup, phase, inc, sub);
}
} // namespace rsq::dsp
