/*
 * Renders the sine and triangle waves through one template: a four-lane lambda runs on each full
 * group of four phases and a scalar lambda on the rest. The table pointers, partial fades and
 * morph-based weights are computed once per run, before the loop. The lanes read guarded cycles,
 * add faded sine partials and end in rationalTanh. The scalar tail calls renderWave.
 */
#include "dsp/osc/SineTriangleRuns.h"

#include "dsp/osc/PhaseLanes.h"
#include "dsp/osc/SubOscillator.h"
#include "dsp/osc/WaveGenerators.h"
#include "dsp/osc/WaveTables.h"

namespace rsq::dsp
{
namespace
{
using namespace lanes;

// For n = 7, samples 0..3 go through the lanes and 4..6 through the scalar lambda; both lambdas
// capture the run's constants by reference.
template <typename Lanes, typename Scalar>
void renderRun (const float* p, float* out, int n, Lanes lanes, Scalar scalar)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps (out + i, lanes (_mm_loadu_ps (p + i)));
    for (; i < n; ++i)
        out[i] = scalar (p[i]);
}
} // namespace

// R(1.02 S(p) + (0.02 + 0.03 M) partial 2 + (0.01 + 0.02 M) partial 3)
void sineWaveRun (const float* p, float* out, int n, float inc, float M)
{
    const float* sine = guardedCycles().sine.data();
    const float fade2 = partialFade (inc, 2);
    const float fade3 = partialFade (inc, 3);
    // At M = 1 the second and third partial weights reach 0.05 and 0.03.
    const F4 w2 = set1 (0.02f + 0.03f * M);
    const F4 w3 = set1 (0.01f + 0.02f * M);
    // Local SubOscillator passed to renderWave for the tail samples only.
    SubOscillator unused;
    renderRun (
        p, out, n,
        [&] (F4 P) {
            const F4 y = add (add (mul (set1 (1.02f), readGuardedCycle (sine, P)), mul (w2, sinePartialLanes (sine, P, fade2, 2.0f, 0.03f))),
                              mul (w3, sinePartialLanes (sine, P, fade3, 3.0f, 0.12f)));
            return rationalTanh (y);
        },
        [&] (float x) { return renderWave (static_cast<int> (Wave::sine), x, inc, M, unused); });
}

// R(0.96 T(p) + (0.035 + 0.045 M) partial 3)
void triangleWaveRun (const float* p, float* out, int n, float inc, float M)
{
    const float* sine = guardedCycles().sine.data();
    const float* triangle = guardedCycles().triangle.data();
    const float fade3 = partialFade (inc, 3);
    const F4 w3 = set1 (0.035f + 0.045f * M);
    SubOscillator unused;
    renderRun (
        p, out, n,
        [&] (F4 P) {
            return rationalTanh (add (mul (set1 (0.96f), readGuardedCycle (triangle, P)), mul (w3, sinePartialLanes (sine, P, fade3, 3.0f, 0.04f))));
        },
        [&] (float x) { return renderWave (static_cast<int> (Wave::triangle), x, inc, M, unused); });
}
} // namespace rsq::dsp
