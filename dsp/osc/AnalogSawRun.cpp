/*
 * Renders the analog saw over a run of phases, four at a time when k and the increment are above
 * 0, with the scalar analogSaw for the rest. Each lane mixes a warped, PolyBLEP-corrected saw, a
 * band-limited saw table optionally blended toward a stack table, and several faded sine partials.
 * It then applies a small square curve, a gain and a rational tanh. Every value that depends only
 * on the increment or the brightness is set once before the loop.
 */
#include "dsp/osc/AnalogSawRun.h"

#include "dsp/osc/PhaseLanes.h"
#include "dsp/osc/WaveGenerators.h"
#include "dsp/osc/WaveTables.h"

#include <algorithm>

namespace rsq::dsp
{
namespace
{
using namespace lanes;

// polyBlepResidual for four phases at an increment above 0.
F4 polyBlepResidualLanes (F4 t, float inc, float topEdge) noexcept
{
    const F4 i = set1 (inc);
    const F4 one = set1 (1.0f);
    const F4 two = set1 (2.0f);
    const F4 x1 = div (t, i);
    const F4 rising = sub (sub (mul (two, x1), mul (x1, x1)), one); // 2x - x^2 - 1
    const F4 x2 = div (sub (t, one), i);
    const F4 falling = add (add (mul (x2, x2), mul (two, x2)), one); // x^2 + 2x + 1
    // The rising branch wins over the falling one when both hold. With inc 0.01, t = 0.005 gives
    // x1 = 0.5 and a residual of -0.25, t = 0.995 gives x2 = -0.5 and 0.25, and phases between the
    // edges give 0.
    const F4 tail = select (_mm_cmpgt_ps (t, set1 (topEdge)), falling, _mm_setzero_ps());
    return select (_mm_cmplt_ps (t, i), rising, tail);
}
} // namespace

void analogSawRun (const float* p, float* out, int n, float inc, float c, float k) noexcept
{
    int first = 0;
    // The table-less form and a zero increment keep to the scalar code.
    if (k > 0.0f && inc > 0.0f)
    {
        const float* sine = guardedCycles().sine.data();
        const float* saw = guardedCycles().saw.data();
        const int level = mipLevelForIncrement (inc);
        const float* sawLevel = bandLimitedLevel (BandLimitedSet::saw, level);
        const float* stackLevel = bandLimitedLevel (BandLimitedSet::stack, level);
        // The stack blend grows with brightness above 0.35. A brightness of 1 gives 0.273, and any
        // value at or below 0.35 gives 0 and skips the stack read.
        const float blend = std::clamp ((c - 0.35f) * 0.42f, 0.0f, 0.42f);
        // Phases above this lie within one increment of the wrap and take the falling residual.
        const float topEdge = 1.0f - inc;

        const F4 warpDepth = set1 ((0.3f + 0.72f * c) * 0.018f);
        const F4 octaveWarpDepth = set1 (0.0045f * (c + 0.2f));
        const F4 tableShift = set1 (0.0015f * c);
        const F4 stackShift = set1 (0.0035f * c);
        const F4 octaveFade = set1 (partialFade (inc, 2));
        const float fade3 = partialFade (inc, 3);
        const float fade5 = partialFade (inc, 5);

        // Coefficients of the mix; the partials 4, 6, 8 and the high set are 0 with the table saw.
        const F4 wA = set1 (0.98f + 0.07f * c);
        const F4 wB = set1 (0.115f);
        const F4 wOctave = set1 (0.125f + 0.07f * c);
        const F4 w3 = set1 (0.074f + 0.038f * c);
        // Terms multiplied by zero keep the additions of the full mix in order; each can only turn
        // a -0 sum into +0.
        const F4 zero4 = mul (set1 (0.04f + 0.018f * c), _mm_setzero_ps());
        const F4 w5 = set1 (0.027f + 0.015f * c);
        const F4 zero6 = mul (set1 (0.017f + 0.012f * c), _mm_setzero_ps());
        const F4 zero8 = mul (set1 (0.01f + 0.009f * c), _mm_setzero_ps());
        const F4 wHalf = set1 (0.02f + 0.014f * c);
        const F4 curve = set1 (0.018f + 0.018f * c);
        const F4 outGain = set1 (1.16f + 0.1f * c);

        for (; first + 4 <= n; first += 4)
        {
            const F4 P = _mm_loadu_ps (p + first);
            const F4 doubled = mul (set1 (2.0f), P);

            // warped = frac(p + A S(p) + B S(frac(2p + 0.13)))
            const F4 s1 = readGuardedCycle (sine, P);
            const F4 s2 = readGuardedCycleOfWrapped (sine, wrap (add (doubled, set1 (0.13f))));
            const F4 warped = wrap (add (add (P, mul (warpDepth, s1)), mul (octaveWarpDepth, s2)));
            // The corrected saw is limited to ±1.12 before mixing.
            const F4 a = clamp (sub (readGuardedCycleOfWrapped (saw, warped), polyBlepResidualLanes (warped, inc, topEdge)),
                                set1 (-1.12f), set1 (1.12f));

            const F4 q = wrap (add (add (P, set1 (0.0025f)), tableShift));
            F4 b = readGuardedCycleOfWrapped (sawLevel, q);
            if (blend > 0.0f)
            {
                const F4 stack = readGuardedCycleOfWrapped (stackLevel, wrap (add (q, stackShift)));
                b = add (b, mul (set1 (blend), sub (stack, b)));
            }

            const F4 octave = mul (readGuardedCycleOfWrapped (sine, wrap (add (doubled, set1 (0.018f)))), octaveFade);
            const F4 halfRate = readGuardedCycleOfWrapped (sine, wrap (add (mul (set1 (0.5f), P), set1 (0.035f))));
            const F4 g3 = fade3 <= 0.0f ? _mm_setzero_ps()
                                        : mul (set1 (fade3), readGuardedCycleOfWrapped (sine, wrap (add (mul (set1 (3.0f), P), set1 (0.037f)))));
            const F4 g5 = fade5 <= 0.0f ? _mm_setzero_ps()
                                        : mul (set1 (fade5), readGuardedCycleOfWrapped (sine, wrap (add (mul (set1 (5.0f), P), set1 (0.011f)))));

            F4 y = add (mul (wA, a), mul (wB, b));
            y = add (y, mul (wOctave, octave));
            y = add (y, mul (w3, g3));
            y = add (y, zero4);
            y = add (y, mul (w5, g5));
            y = add (y, zero6);
            y = add (y, zero8);
            y = add (y, mul (wHalf, halfRate));
            y = add (y, _mm_setzero_ps());
            // y + curve·y² bends the mix asymmetrically before the output gain.
            y = mul (add (y, mul (mul (curve, y), y)), outGain);
            _mm_storeu_ps (out + first, rationalTanh (y));
        }
    }
    // Finishes the leftover samples, or all of them when the lanes were skipped.
    for (int i = first; i < n; ++i)
        out[i] = analogSaw (p[i], inc, c, k);
}
} // namespace rsq::dsp
