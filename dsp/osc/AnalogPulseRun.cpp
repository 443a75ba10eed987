/*
 * Renders the analog pulse wave over a run of phases. Where pulseTableFor finds a table, it works
 * four samples at a time from band-limited tables and a guarded sine cycle. The scalar analogPulse
 * renders the tail, and every sample when no table is found.
 */
#include "dsp/osc/AnalogPulseRun.h"

#include "dsp/osc/PhaseLanes.h"
#include "dsp/osc/WaveGenerators.h"
#include "dsp/osc/WaveTables.h"

#include <cmath>

namespace rsq::dsp
{
const float* pulseTableFor (float width, float k, float inc) noexcept
{
    // A k that is not above 0, NaN included, means no table.
    if (! (k > 0.0f))
        return nullptr;
    // Square is checked first, so widths 0.445..0.505, which fall inside both windows, read the
    // square table. A width of 0.3 reads the pulse table and 0.6 reads none.
    if (std::abs (width - 0.5f) <= 0.055f)
        return bandLimitedLevel (BandLimitedSet::square, mipLevelForIncrement (inc));
    if (std::abs (width - 0.36f) <= 0.145f)
        return bandLimitedLevel (BandLimitedSet::pulse, mipLevelForIncrement (inc));
    return nullptr;
}

void analogPulseRun (const float* p, float* out, int n, float inc, float width, float c, float k) noexcept
{
    using namespace lanes;
    int first = 0;

    const float* level = pulseTableFor (width, k, inc);

    if (level != nullptr)
    {
        const float* sine = guardedCycles().sine.data();
        const F4 warpShift = set1 (0.18f * c);
        const F4 pulseWeight = set1 (0.9f + 0.04f * c);
        const F4 sineWeight = set1 (0.13f + 0.065f * c);
        const F4 thirdWeight = set1 (0.055f + 0.03f * c);
        // The third-partial fade depends only on the increment, so it is worked out once; at 0 or
        // below, the term stays at zero.
        const float fade3 = partialFade (inc, 3);

        for (; first + 4 <= n; first += 4)
        {
            const F4 P = _mm_loadu_ps (p + first);
            // warped = frac(p + 0.009 S(frac(2p + 0.18 c)))
            const F4 bend = readGuardedCycleOfWrapped (sine, wrap (add (mul (set1 (2.0f), P), warpShift)));
            const F4 warped = wrap (add (P, mul (set1 (0.009f), bend)));
            const F4 l = readGuardedCycleOfWrapped (level, warped);
            const F4 half = readGuardedCycleOfWrapped (sine, wrap (mul (set1 (0.5f), P)));
            const F4 s = readGuardedCycle (sine, P);
            const F4 g3 = fade3 <= 0.0f ? _mm_setzero_ps()
                                        : mul (set1 (fade3), readGuardedCycleOfWrapped (sine, wrap (add (mul (set1 (3.0f), P), set1 (0.041f)))));
            F4 y = add (mul (set1 (0.045f), half), mul (pulseWeight, l));
            y = add (y, mul (sineWeight, s));
            y = add (y, mul (thirdWeight, g3));
            // The zero term keeps the additions of the full mix in order; it can only turn a -0
            // sum into +0.
            y = add (y, _mm_setzero_ps()); // the table form's missing fifth partial
            _mm_storeu_ps (out + first, rationalTanh (y));
        }
    }
    // Finishes the samples left after whole groups of four, such as the last 2 of 10.
    for (int i = first; i < n; ++i)
        out[i] = analogPulse (p[i], inc, width, c, k);
}
} // namespace rsq::dsp
