#pragma once

#include "dsp/filters/FilterOutputStages.h"
#include "dsp/filters/OtaLaneBatch.h"
#include "dsp/filters/ZeroDelaySvf.h"

// What both OTA models' lane dispatches share: their batch kinds, core A's states in a lane, and the
// lane constants of OtaLaneConstant's slots, each the same expression, in the same order, as the
// scalar model evaluates in line.
namespace rsq::dsp
{
// The part of an OTA model's lane traits that is the same for both: one batch per sub-step count of
// core A (one or two on its oversampling rule), and the exciter's share of the input stage.
template <typename BatchRecord, typename ConstantsRecord>
struct OtaLaneTraitsBase
{
    using Batch = BatchRecord;
    using Constants = ConstantsRecord;

    static constexpr float exciterInputWeight = 0.62f;
    static constexpr int kinds = 2;

    static int kindOf (const Constants& c) noexcept { return c.subSteps >= 1 && c.subSteps <= kinds ? c.subSteps - 1 : -1; }
    static bool fits (const Batch&, const Constants&) noexcept { return true; }
    static void shape (Batch& b, const Constants& c) noexcept { b.subSteps = c.subSteps; }

    // Core A's states and the treble tilt's, into lane i and back.
    static void loadCore (Batch& b, int i, const SvfCoreState& core, float tilt) noexcept
    {
        b.core[0][i] = core.s1;
        b.core[1][i] = core.s2;
        b.corePrevious[i] = core.previousInput;
        b.tiltState[i] = tilt;
    }
    static void storeCore (const Batch& b, int i, SvfCoreState& core, float& tilt) noexcept
    {
        core = { b.core[0][i], b.core[1][i], b.corePrevious[i] };
        tilt = b.tiltState[i];
    }
};

// Core A's for its solve c and clamped drive d: the solve's gains alone where the settings hold
// (`settings` false), all of them otherwise.
void putOtaCoreConstants (float* k, const ZeroDelaySvfCoefficients& c, float d, bool settings) noexcept;

// The family blend's, post stage's, treble tilt's and final stage's, which the settings alone decide.
void putOtaStageConstants (float* k, const FilterVoicingContext& c, float treble) noexcept;
} // namespace rsq::dsp
