#pragma once

#include "dsp/filters/DiodeFamilyLaneSlots.h"
#include "dsp/filters/ModelDispatch.h"
#include "dsp/filters/SvfCores.h"

// Working out the lane constants the diode family's kernels share (see DiodeFamilyConstant): each the
// same expression, in the same order, as the scalar model evaluates in line. `k` is a kernel's
// constants record, laid out from DiodeFamilyConstant's slots on. With `settings` false the settings
// hold since the constants were last worked out, and only those that follow the cutoff are worked
// out again.
namespace rsq::dsp
{
// Core C's tier and sub-step count for a lane: the single-rate path at quality 0, else its two
// stages at the oversampling factor.
struct DiodeCoreShape
{
    bool low = false;
    int subSteps = 1;
};

DiodeCoreShape diodeCoreShape (const CoreLane& lane, int quality) noexcept;

// Core C's constants for a lane of this shape.
void workOutDiodeCore (float* k, const CoreLane& lane, double sampleRate, DiodeCoreShape shape, bool settings) noexcept;

// The input stage's factors; they follow the settings alone.
void workOutDiodeInputStage (float* k, const InputStageShape& stage) noexcept;

// The voicing chain's blend, level, post, tilt and final stages: the level follows the cutoff.
void workOutDiodeChain (float* k, const FilterStageWeights& sw, float drive, float treble, float level,
                        bool settings) noexcept;
} // namespace rsq::dsp
