#pragma once

// Band SVF 12, 24 and Notch Smooth 12, 24 for up to eight channels at once: each lane is one channel
// of one voice's filter. Every lane of a batch runs the same kernel (band or notch, one stage or two).
#include "dsp/filters/LaneRecords.h"
#include "dsp/filters/PlainChainLaneStages.h"

namespace rsq::dsp
{
// What a lane reads that depends on its voice's settings, cutoff and quality alone: worked out when
// those change, not on every sample.
namespace BandNotchConstant
{
    // One state-variable stage: its solve, then the gains of its clipped band.
    enum StageSlot : int
    {
        bandGain = SvfSolveConstant::count, // 0.22 r + 1
        bandClip,                           // 0.1 r + 0.9
        stageSlots
    };

    // r1 the first stage's resonance (the tuning's, clamped), d the drive.
    enum Slot : int
    {
        firstStage,
        secondStage = firstStage + stageSlots,
        // Band mix.
        bandFromBand1 = secondStage + stageSlots, // 0.92 r1 + 1.08
        bandFromBand2,                            // 0.46 r1 + 0.56
        bandFromLow,                              // 0.02 d + 0.045
        bandFromHigh,                             // 0.025 r1
        bandFromInput,                            // 0.036 d + 0.026
        // Notch mix.
        notchSides,                               // 0.86 - 0.085 r1
        notchBand,                                // 0.92 r1 + 0.44
        notch2Sides,                              // 0.8 - 0.07 r1
        notch2Band,                               // 0.74 r1 + 0.34
        notchDip,                                 // 0.185 r1 + 0.09
        chainBase,
        count = chainBase + PlainChainConstant::count
    };
} // namespace BandNotchConstant

struct BandNotchLaneBatch : LaneBatchRecord<BandNotchConstant::count>
{
    static constexpr int chainBase = BandNotchConstant::chainBase;

    bool band = true;       // Band SVF (else Notch Smooth)
    bool twoStages = false; // the 24 dB models

    // States, read and written back: per stage ic1, ic2 and the clipped lowpass, band and highpass.
    float svf[2][5][width];
    float tiltState[width];
};

// The constants that follow the cutoff (through the tuning) where the settings hold.
inline constexpr int bandNotchCutoffSlots[] {
    BandNotchConstant::firstStage + int { SvfSolveConstant::g },
    BandNotchConstant::firstStage + int { SvfSolveConstant::kPlusG },
    BandNotchConstant::firstStage + int { SvfSolveConstant::denominator },
    BandNotchConstant::secondStage + int { SvfSolveConstant::g },
    BandNotchConstant::secondStage + int { SvfSolveConstant::kPlusG },
    BandNotchConstant::secondStage + int { SvfSolveConstant::denominator },
    BandNotchConstant::chainBase + int { PlainChainConstant::level },
};

// One channel's constants and what they were worked out for.
struct BandNotchLaneConstants : LaneConstantsRecord<BandNotchConstant::count>
{
    int kernel = 0; // 10..13
};

// The lane kernels, for 4 (SSE2) and 8 (AVX2) lanes at a time; the second is only to be called where
// the processor has AVX2.
void bandNotchLanesSse2 (BandNotchLaneBatch& batch, int lanes) noexcept;
void bandNotchLanesAvx2 (BandNotchLaneBatch& batch) noexcept;
} // namespace rsq::dsp
