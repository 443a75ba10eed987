#pragma once

// Peak Warm 12, 24 for up to eight channels at once: each lane is one channel of one voice's filter.
// Every lane of a batch runs the same kernel and the same sub-step count of its core.
#include "dsp/filters/LaneRecords.h"
#include "dsp/filters/PlainChainLaneStages.h"

namespace rsq::dsp
{
// What a lane reads that depends on its voice's settings, cutoff and quality alone: worked out when
// those change, not on every sample.
namespace PeakWarmConstant
{
    // One of the core's two trapezoidal steps (r its clamped resonance): its solve, then its input
    // feed and the gains of its clipped band.
    enum StageSlot : int
    {
        inputFeed = SvfSolveConstant::count, // 0.11 r
        bandGain,                            // 0.3 r + 1
        bandClip,                            // 0.1 r + 0.88
        stageSlots
    };

    // t the tuning's resonance to 1, u the drive to 1, w the tuning's resonance, d the drive.
    enum Slot : int
    {
        firstStage,
        secondStage = firstStage + stageSlots,
        inputGain = secondStage + stageSlots, // 0.82 u + 1
        // The core's band, peak and highpass.
        bandFromBand,  // 0.52 t + 0.98
        bandFromLow,   // 0.14 t + 0.12
        bandFromInput, // 0.032 u + 0.03
        bandLift,      // 0.08 u + 1
        peakFromInput, // 0.72 - 0.06 t
        peakFromBand,  // 0.48 t + 0.68
        peakFromLow,   // 0.05 u + 0.1
        peakLift,      // 0.06 u + 1
        highFromBand,  // 0.014 t
        // The kernel's mix.
        mixLow,        // 0.18 w + 1.06 (24), 0.24 w + 1 (12)
        mixBand,       // 0.24 w + 0.18 (24 alone)
        mixInput,      // 0.022 d
        chainBase,
        count = chainBase + PlainChainConstant::count
    };
} // namespace PeakWarmConstant

struct PeakWarmLaneBatch : LaneBatchRecord<PeakWarmConstant::count>
{
    static constexpr int chainBase = PeakWarmConstant::chainBase;

    bool twentyFour = false;
    int subSteps = 1;

    // States, read and written back.
    float core[4][width]; // first step s1, s2, second step s1, s2
    float previous[width];
    float tiltState[width];
};

// The constants that follow the cutoff (through the tuning) where the settings hold.
inline constexpr int peakWarmCutoffSlots[] {
    PeakWarmConstant::firstStage + int { SvfSolveConstant::g },
    PeakWarmConstant::firstStage + int { SvfSolveConstant::kPlusG },
    PeakWarmConstant::firstStage + int { SvfSolveConstant::denominator },
    PeakWarmConstant::secondStage + int { SvfSolveConstant::g },
    PeakWarmConstant::secondStage + int { SvfSolveConstant::kPlusG },
    PeakWarmConstant::secondStage + int { SvfSolveConstant::denominator },
    PeakWarmConstant::chainBase + int { PlainChainConstant::level },
};

// One channel's constants, what they were worked out for, and what decides its batch.
struct PeakWarmLaneConstants : LaneConstantsRecord<PeakWarmConstant::count>
{
    int kernel = 0; // 17, 18
    int subSteps = 1;
};

// The lane kernels, for 4 (SSE2) and 8 (AVX2) lanes at a time; the second is only to be called where
// the processor has AVX2.
void peakWarmLanesSse2 (PeakWarmLaneBatch& batch, int lanes) noexcept;
void peakWarmLanesAvx2 (PeakWarmLaneBatch& batch) noexcept;
} // namespace rsq::dsp
