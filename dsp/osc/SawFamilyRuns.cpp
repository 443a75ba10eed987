/*
 * Renders four saw-family waves over a run of phases that all share one increment. Each function
 * first fills stack buffers with scalar runs: phases offset with shiftPhases, then analogSawRun or
 * analogPulseRun on those phases. It then mixes the buffers with guarded single-cycle table reads,
 * four samples at a time in SSE lanes. A scalar loop finishes the 0..3 samples that are left over.
 * Every output ends in rationalTanh. The buffers hold waveRunMaxSamples floats, so n must not
 * exceed that.
 */
#include "dsp/osc/SawFamilyRuns.h"

#include "dsp/osc/AnalogPulseRun.h"
#include "dsp/osc/AnalogSawRun.h"
#include "dsp/osc/PhaseLanes.h"
#include "dsp/osc/RationalTanh.h"
#include "dsp/osc/WaveGenerators.h"
#include "dsp/osc/WaveTables.h"

#include "dsp/osc/SubOscillator.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
using namespace lanes;

// frac (p[i] + shift) for the run.
void shiftPhases (const float* p, float* shifted, int n, float shift) noexcept
{
    // Both buffers hold n floats; each caller reuses one `shifted` buffer for several offsets in
    // turn.
    for (int i = 0; i < n; ++i)
        shifted[i] = wrapPhase (p[i] + shift);
}
} // namespace

// R(0.76 analogSaw(frac(p + 0.006), 0.55 M, 0.40) + 0.2 T(frac(p - 0.01)) + 0.07 partial 2)
void softWideSawWaveRun (const float* p, float* out, int n, float inc, float M)
{
    // These stack buffers are sized waveRunMaxSamples, so a larger n would write past them.
    float shifted[waveRunMaxSamples], saw[waveRunMaxSamples];
    shiftPhases (p, shifted, n, 0.006f);
    analogSawRun (shifted, saw, n, inc, 0.55f * M, 0.40f);

    const float* sine = guardedCycles().sine.data();
    const float* triangle = guardedCycles().triangle.data();
    // The increment is fixed for the whole run, so the partial's fade is worked out once here, not
    // per sample.
    const float fade2 = partialFade (inc, 2);
    int i = 0;
    // Only full groups of four go through the lanes; for n = 10 this handles samples 0..7, and the
    // scalar loop below takes 8 and 9.
    for (; i + 4 <= n; i += 4)
    {
        const F4 P = _mm_loadu_ps (p + i);
        // The phase is wrapped first, so the reader that expects an already wrapped 0..1 phase can
        // be used.
        const F4 t = readGuardedCycleOfWrapped (triangle, wrap (sub (P, set1 (0.01f))));
        const F4 y = add (add (mul (set1 (0.76f), _mm_loadu_ps (saw + i)), mul (set1 (0.2f), t)),
                          mul (set1 (0.07f), sinePartialLanes (sine, P, fade2, 2.0f, 0.1f)));
        _mm_storeu_ps (out + i, rationalTanh (y));
    }
    // The scalar tail uses the same weights, reading the triangle through readAux and the partial
    // through sinePartial.
    for (; i < n; ++i)
        out[i] = rationalTanh (0.76f * saw[i] + 0.2f * readAux (AuxWave::triangle, wrapPhase (p[i] - 0.01f))
                               + 0.07f * sinePartial (p[i], inc, 2, 0.1f));
}

// R(0.68 analogSaw(frac(p + 0.018 + 0.012 M), 0.65, 0.5) - 0.5 analogSaw(frac(p - 0.015), 0.48, 0.5)
//   + 0.26 analogPulse(frac(p + 0.25), 0.45 + 0.1 M, 0.38, 0.5))
void reeceSawWaveRun (const float* p, float* out, int n, float inc, float M)
{
    float shifted[waveRunMaxSamples], first[waveRunMaxSamples], second[waveRunMaxSamples], pulse[waveRunMaxSamples];
    // The first saw's offset grows with morph: at M = 1 it sits at p + 0.030.
    const float shift = 0.012f * M;
    // The two offsets are added one after the other, left to right; folding them into one shift
    // for shiftPhases would round differently.
    for (int i = 0; i < n; ++i)
        shifted[i] = wrapPhase (p[i] + 0.018f + shift);
    analogSawRun (shifted, first, n, inc, 0.65f, 0.5f);
    // Overwrites `shifted` only after the first saw run has read it; the pulse run at the next
    // step relies on the same order.
    shiftPhases (p, shifted, n, -0.015f);
    analogSawRun (shifted, second, n, inc, 0.48f, 0.5f);
    shiftPhases (p, shifted, n, 0.25f);
    // The pulse width runs from 0.45 at M = 0 to 0.55 at M = 1.
    analogPulseRun (shifted, pulse, n, inc, 0.45f + 0.1f * M, 0.38f, 0.5f);

    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        // The second, detuned saw is subtracted, which gives it a weight of -0.5 against the
        // first.
        const F4 y = add (sub (mul (set1 (0.68f), _mm_loadu_ps (first + i)), mul (set1 (0.5f), _mm_loadu_ps (second + i))),
                          mul (set1 (0.26f), _mm_loadu_ps (pulse + i)));
        _mm_storeu_ps (out + i, rationalTanh (y));
    }
    for (; i < n; ++i)
        out[i] = rationalTanh (0.68f * first[i] - 0.5f * second[i] + 0.26f * pulse[i]);
}

// R(0.86 analogSaw(p, 0.38, 0.44) + 0.16 mipSquareOrPulse(frac(p + 0.004), 0.36 + 0.16 M, 0.44)
//   + 0.04 partial 6)
void pluckSawWaveRun (const float* p, float* out, int n, float inc, float M)
{
    float saw[waveRunMaxSamples];
    analogSawRun (p, saw, n, inc, 0.38f, 0.44f);

    // The table mipSquareOrPulse reads for this width; a width outside both keeps to the scalar code.
    const float width = 0.36f + 0.16f * M;
    // The width spans 0.36..0.52 over morph; a null result leaves i at 0, so the whole run goes
    // through the scalar loop.
    const float* level = pulseTableFor (width, 0.44f, inc);

    int i = 0;
    if (level != nullptr)
    {
        const float* sine = guardedCycles().sine.data();
        const float fade6 = partialFade (inc, 6);
        for (; i + 4 <= n; i += 4)
        {
            const F4 P = _mm_loadu_ps (p + i);
            const F4 pulse = readGuardedCycleOfWrapped (level, wrap (add (P, set1 (0.004f))));
            const F4 y = add (add (mul (set1 (0.86f), _mm_loadu_ps (saw + i)), mul (set1 (0.16f), pulse)),
                              mul (set1 (0.04f), sinePartialLanes (sine, P, fade6, 6.0f, 0.025f)));
            _mm_storeu_ps (out + i, rationalTanh (y));
        }
    }
    // This loop handles only the leftover samples when a table was found, and every sample when
    // none was.
    for (; i < n; ++i)
        out[i] = rationalTanh (0.86f * saw[i] + 0.16f * mipSquareOrPulse (wrapPhase (p[i] + 0.004f), inc, width, 0.44f)
                               + 0.04f * sinePartial (p[i], inc, 6, 0.025f));
}
} // namespace rsq::dsp

namespace rsq::dsp
{
// R(1.04 layeredSaw(p, 1, 0.44) + 0.06 partial 5 + 0.03 partial 13), where with c = 1 and k = 0.44
// layeredSaw(p) = R(0.055 z + (0.055 + 0.03 c) octave + 1.08 (0.28 b + 0.78 a + 0.07 q)
//                   + (0.052 + 0.026 c) partial 7 + 0)
void brightSawWaveRun (const float* p, float* out, int n, float inc, float M)
{
    // c and k are fixed, so every expression built from them folds to a constant.
    constexpr float c = 1.0f;
    constexpr float k = 0.44f;
    const float* sawLevel = bandLimitedLevel (BandLimitedSet::saw, mipLevelForIncrement (inc));
    const float* stackLevel = bandLimitedLevel (BandLimitedSet::stack, mipLevelForIncrement (inc));
    // The q layer's width is 0.55 and the z layer's is 0.54, both with the same second argument,
    // 0.65 × 0.44 = 0.286.
    const float* qLevel = pulseTableFor (0.48f + 0.07f * c, 0.65f * k, inc);
    const float* zLevel = pulseTableFor (0.46f + 0.08f * c, 0.65f * k, inc);
    // With c = 1 the blend is (1 - 0.35) × 0.42 = 0.273, inside the clamp.
    const float blend = std::clamp ((c - 0.35f) * 0.42f, 0.0f, 0.42f);

    int i = 0;
    // If any condition fails, i stays 0 and every sample is rendered by renderWave in the loop at
    // the end.
    if (qLevel != nullptr && zLevel != nullptr && blend > 0.0f && n <= waveRunMaxSamples)
    {
        float shifted[waveRunMaxSamples], a[waveRunMaxSamples];
        // The shift is 0.0095 × 1.25 = 0.011875, and the saw's second parameter is 0.56 × 0.44 =
        // 0.2464.
        shiftPhases (p, shifted, n, 0.0095f * (c + 0.25f));
        analogSawRun (shifted, a, n, inc, c, 0.56f * k);

        const float* sine = guardedCycles().sine.data();
        // This fade multiplies a lane vector directly, so it is broadcast; the other fades are
        // passed as scalars to sinePartialLanes.
        const F4 octaveFade = set1 (partialFade (inc, 2));
        const float fade7 = partialFade (inc, 7);
        const float fade5 = partialFade (inc, 5);
        const float fade13 = partialFade (inc, 13);
        for (; i + 4 <= n; i += 4)
        {
            const F4 P = _mm_loadu_ps (p + i);
            // b = mipSaw (frac (p - 0.0065 (0.7 c + 0.3)), inc, k, c), blended toward the stack set
            const F4 bPhase = wrap (sub (P, set1 (0.0065f * (0.7f * c + 0.3f))));
            const F4 saw = readGuardedCycleOfWrapped (sawLevel, bPhase);
            const F4 stack = readGuardedCycleOfWrapped (stackLevel, wrap (add (bPhase, set1 (0.0035f * c))));
            // Linear blend from the saw table toward the stack table by `blend`.
            const F4 b = add (saw, mul (set1 (blend), sub (stack, saw)));
            // q = mipSquareOrPulse (frac (p + 0.0038 S(frac(3p + 0.12 c))), ...)
            const F4 wobble = readGuardedCycleOfWrapped (sine, wrap (add (mul (set1 (3.0f), P), set1 (0.12f * c))));
            const F4 q = readGuardedCycleOfWrapped (qLevel, wrap (add (P, mul (set1 (0.0038f), wobble))));
            const F4 octave = mul (readGuardedCycleOfWrapped (sine, wrap (add (mul (set1 (2.0f), P), set1 (0.006f)))), octaveFade);
            const F4 z = readGuardedCycleOfWrapped (zLevel, wrap (add (P, set1 (0.018f * c))));

            const F4 layers = add (add (mul (set1 (0.28f), b), mul (set1 (0.78f), _mm_loadu_ps (a + i))), mul (set1 (0.07f), q));
            F4 y = add (add (mul (set1 (0.055f), z), mul (set1 (0.055f + 0.03f * c), octave)), mul (set1 (1.08f), layers));
            y = add (y, mul (set1 (0.052f + 0.026f * c), sinePartialLanes (sine, P, fade7, 7.0f, 0.065f)));
            y = add (y, _mm_setzero_ps()); // the table form's missing high partials
            // The inner layered sum is saturated on its own before the outer mix, so these samples
            // pass through rationalTanh twice.
            const F4 layered = rationalTanh (y);

            const F4 bright = add (add (mul (set1 (1.04f), layered), mul (set1 (0.06f), sinePartialLanes (sine, P, fade5, 5.0f, 0.07f))),
                                   mul (set1 (0.03f), sinePartialLanes (sine, P, fade13, 13.0f, 0.02f)));
            _mm_storeu_ps (out + i, rationalTanh (bright));
        }
    }
    // A local SubOscillator handed to renderWave for each scalar sample; nothing reads it
    // afterwards.
    SubOscillator unused;
    for (; i < n; ++i)
        out[i] = renderWave (static_cast<int> (Wave::brightSaw), p[i], inc, M, unused);
}
} // namespace rsq::dsp
