/*
 * Renders Glass and Metallic as weighted sums of sine partials, four samples at a time. The scalar
 * renderWave finishes any samples left after whole groups of four. Each wave builds its five terms
 * from the morph amount and hands them to one shared renderer.
 */
#include "dsp/osc/PartialWaveRuns.h"

#include "dsp/osc/PhaseLanes.h"
#include "dsp/osc/SubOscillator.h"
#include "dsp/osc/WaveGenerators.h"
#include "dsp/osc/WaveTables.h"

#include <array>

namespace rsq::dsp
{
namespace
{
using namespace lanes;

// One term w sinePartial (p, inc, partial, offset) of a partial sum.
struct PartialTerm
{
    float weight, partial, offset;
};

// R(sum of the terms in order), the first term optionally the plain sine S(p) instead of a partial.
template <std::size_t count>
void renderPartialSum (const float* p, float* out, int n, float inc, const std::array<PartialTerm, count>& terms,
                       bool firstIsPlainSine, int wave, float M)
{
    const float* sine = guardedCycles().sine.data();
    // Each term's fade depends only on the increment and its partial number, so it is worked out
    // once per run.
    std::array<float, count> fades {};
    for (std::size_t t = 0; t < count; ++t)
        fades[t] = partialFade (inc, terms[t].partial);

    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const F4 P = _mm_loadu_ps (p + i);
        F4 y = firstIsPlainSine ? mul (set1 (terms[0].weight), readGuardedCycle (sine, P))
                                : mul (set1 (terms[0].weight), sinePartialLanes (sine, P, fades[0], terms[0].partial, terms[0].offset));
        for (std::size_t t = 1; t < count; ++t)
            y = add (y, mul (set1 (terms[t].weight), sinePartialLanes (sine, P, fades[t], terms[t].partial, terms[t].offset)));
        _mm_storeu_ps (out + i, rationalTanh (y));
    }
    // renderWave takes a sub-oscillator, so a local one is passed and dropped after the run.
    SubOscillator unused;
    for (; i < n; ++i)
        out[i] = renderWave (wave, p[i], inc, M, unused);
}
} // namespace

void glassWaveRun (const float* p, float* out, int n, float inc, float M)
{
    // Morph raises the two lowest weights and the ninth-partial weight and stretches partials 3
    // and 5 upward; M = 1 gives 3.23 and 5.46.
    const std::array<PartialTerm, 5> terms { {
        { 0.38f + 0.1f * M, 1.0f, 0.0f },
        { 0.16f + 0.05f * M, 2.0f, 0.071f },
        { 0.26f, 3.01f + 0.22f * M, 0.117f },
        { 0.18f, 5.02f + 0.44f * M, 0.039f },
        { 0.055f + 0.025f * M, 9.0f, 0.19f },
    } };
    renderPartialSum (p, out, n, inc, terms, false, static_cast<int> (Wave::glass), M);
}

void metallicWaveRun (const float* p, float* out, int n, float inc, float M)
{
    // The first term's partial and offset are never read, since it is the plain sine; morph
    // stretches the three middle partials.
    const std::array<PartialTerm, 5> terms { {
        { 0.3f, 1.0f, 0.0f }, // S(p) itself
        { 0.3f, 1.997f + 0.11f * M, 0.053f },
        { 0.25f, 3.414f + 0.34f * M, 0.191f },
        { 0.16f, 5.713f + 0.48f * M, 0.027f },
        { 0.035f, 11.0f, 0.23f },
    } };
    renderPartialSum (p, out, n, inc, terms, true, static_cast<int> (Wave::metallic), M);
}
} // namespace rsq::dsp
