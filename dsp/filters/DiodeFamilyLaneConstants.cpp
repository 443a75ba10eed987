/*
 * Fills the diode family's shared constant slots: each core C stage's solve and gains, the
 * single-rate path's one-poles and clip gains, the input stage factors and the voicing chain
 * weights. Values that follow the cutoff are written on every call. The rest are written only when
 * `settings` is true. diodeCoreShape is decided first, and its tier tells workOutDiodeCore whether
 * to fill the second stage or the one-pole slots.
 */
#include "dsp/filters/DiodeFamilyLaneConstants.h"

#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/LaneInputStageConstants.h"

#include <algorithm>

namespace rsq::dsp
{
namespace
{
// One stage of core C: what stageC works out in line from the stage's coefficients and drive; its
// solve's gains alone where the settings hold.
void putStage (float* k, int base, const ZeroDelaySvfCoefficients& c, float d, bool settings) noexcept
{
    using namespace DiodeFamilyConstant;
    // Solve gains follow the cutoff and are always written: g = 0.5, k = 1 give kPlusG 1.5 and
    // denominator 1.75.
    k[base + g] = c.g;
    k[base + kPlusG] = c.k + c.g;
    k[base + denominator] = 1.0f + c.g * (c.g + c.k);
    if (! settings)
        return;
    const float r = c.resonance;
    k[base + ceiling] = c.ceiling;
    k[base + inverseCeiling] = c.inverseCeiling;
    k[base + stateFeed] = 0.125f * r;
    k[base + secondFeed] = 0.018f * r;
    // With r = 0.5 and d = 0.2: 1 + 0.85 (0.2 + 0.204) = 1.3434.
    k[base + inputPreGain] = 1.0f + 0.85f * (0.4f * r + 1.02f * d);
    k[base + lowFromBand] = 0.066f * r;
    k[base + bandGain] = 0.36f * r + 1.0f;
    k[base + bandFromLow] = 0.038f * r;
    k[base + bandPreGain] = 1.0f + 0.85f * (0.34f * r + 0.52f * d);
    k[base + highFromBand] = 0.096f * r;
}

// diodeSoftClip's pre-gain for a drive amount b.
float diodeClipGain (float b) noexcept { return 1.0f + 0.34f * std::clamp (b, 0.0f, 1.0f); }
} // namespace

DiodeCoreShape diodeCoreShape (const CoreLane& lane, int quality) noexcept
{
    // Below quality 1 the single-rate path runs with one sub-step, and the oversampling factor is
    // not asked for.
    const bool low = quality < 1;
    return { low, low ? 1 : filterOversamplingFactor (lane.resonance, lane.drive, quality, OversamplingRule::diodeSvf) };
}

void workOutDiodeCore (float* k, const CoreLane& lane, double sampleRate, DiodeCoreShape shape, bool settings) noexcept
{
    using namespace DiodeFamilyConstant;
    const CoreCCoefficients core = coreCCoefficients (lane, sampleRate, shape.subSteps);
    putStage (k, firstStage, core.first, core.drive, settings);
    // The second stage exists only in the oversampled tier.
    if (! shape.low)
        putStage (k, secondStage, core.second, core.drive, settings);
    // The single-rate terms use the resonance capped at 0.94, not the core's own resonance.
    const float u = std::clamp (lane.resonance, 0.0f, 0.94f);
    if (shape.low)
    {
        // The pole follows the cutoff, so it and poleBGain are written before the settings check.
        const float a = coreCSingleRatePole (lane.cutoffHz, sampleRate);
        k[poleCoefficient] = a;
        k[poleBGain] = (0.08f * u + 0.88f) * a;
    }
    if (! settings)
        return;

    k[coreHighFromBand] = 0.022f * core.resonance;
    const float v = core.drive;
    k[poleAFeed] = 0.08f * u + 0.12f;
    k[poleBFeed] = 0.035f * u;
    k[singleBandFromPoles] = 0.42f * u + 0.62f;
    k[singleBandFromCore] = 0.34f * u + 0.86f;
    // diodeClipGain clamps its amount to [0, 1], so each clip gain lies in [1, 1.34]: u = v = 0.5
    // gives 0.33 and a gain of 1.1122.
    k[singleBandClipGain] = diodeClipGain (0.28f * u + 0.38f * v);
    k[singleHighFromBand] = 0.07f * u;
    k[singleHighFromInput] = 0.018f * v;
    k[singleHighClipGain] = diodeClipGain (0.3f * v + 0.18f * u);
    k[singleLowFromBand] = 0.03f * u;
    k[singleLowClipGain] = diodeClipGain (0.24f * u + 0.42f * v);
}

void workOutDiodeInputStage (float* k, const InputStageShape& stage) noexcept
{
    using namespace DiodeFamilyConstant;
    // The assertion pins the nine input-stage slots in one run from stageGain, where the shared
    // writer puts them.
    static_assert (stageLoss == stageGain + 8);
    putInputStageConstants (k + stageGain, stage);
}

void workOutDiodeChain (float* k, const FilterStageWeights& sw, float dr, float treble, float level, bool settings) noexcept
{
    using namespace DiodeFamilyConstant;
    // Only the level follows the cutoff; every other chain weight waits for the settings.
    k[chainLevel] = level;
    if (! settings)
        return;

    k[blendY] = sw.blendY;
    k[blendX] = sw.blendX;
    k[blendZ] = sw.blendZ;
    k[blendB] = sw.blendB;
    k[blendPreGain] = sw.blendPreGain;
    k[blendClipped] = sw.mixClipped;
    k[blendA] = sw.mixA;
    k[blendBand] = sw.mixY;
    k[drive] = dr;
    k[blendAmount] = sw.blendAmount;
    k[blendGain] = sw.blendGain;

    // Stored as 1 or 0 so the kernel can read it as a float constant.
    k[postOn] = sw.post ? 1.0f : 0.0f;
    k[postY] = sw.postY;
    k[postZ] = sw.postZ;
    k[postB] = sw.postB;
    k[postPreGain] = sw.postPreGain;
    k[postClipped] = sw.postClipped;
    k[postA] = sw.postA;
    k[postGain] = sw.postGain;
    k[postAmount] = sw.postAmount;

    // Treble is clamped first, so treble 2 gives 0.68 and treble -0.5 gives -0.34.
    k[tilt] = 0.68f * std::clamp (treble, -1.0f, 1.0f);

    k[finalSquare] = sw.finalSquare;
    k[finalPreGain] = sw.finalPreGain;
    k[finalGain] = sw.finalGain;
}
} // namespace rsq::dsp
