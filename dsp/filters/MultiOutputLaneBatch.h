#pragma once

#include "dsp/filters/LaneRecords.h"

// The sixteen multi-output models (LP/HP 12 ... BP/Peak/Notch 12) for up to eight channels at once:
// each lane is one channel of one voice's filter, with everything the model's sample reads from its
// voice laid out lane by lane. The models differ only in numbers (their stages' ratios and
// resonances, their mix weights), so one batch holds any mix of them. Kept free of other includes
// so that a kernel built for another instruction set shares no inline code with the rest of the
// program.
namespace rsq::dsp
{
// What a lane reads that depends on its voice's settings and cutoff alone: worked out when those
// change, not on every sample.
namespace MultiOutputConstant
{
    // One state-variable stage: its solve and output clips (r its clamped resonance).
    enum StageSlot : int
    {
        g,
        kPlusG,         // k + g
        denominator,    // 1 + g (g + k)
        ceiling,
        inverseCeiling,
        bandGain,       // 0.22 r + 1
        bandClip,       // 0.1 r + 0.9
        stageSlots
    };

    enum Slot : int
    {
        // Input stage (its offset saturator).
        stageGain,
        stageOffset,
        stagePreGain,
        stageClipOffset,
        stageCurve,
        stagePostGain,
        stageRemoval,
        stageClean,
        stageDriveLift,
        stageLoss,
        // The two stages on x, the second tuned higher.
        firstStage,
        secondStage = firstStage + stageSlots,
        // The model's mix (w the effective resonance): its weights, each base + perResonance w.
        mixLow1 = secondStage + stageSlots,
        mixBand1,
        mixHigh1,
        mixBand2,
        mixHigh2,
        mixInput,
        mixNotch2,
        mixPeak2,
        peakBand,               // 0.48 w + 0.3
        mixGain,                // g
        mixDrive,               // 0.026 d
        mixClip,                // k
        // Family blend (q the family resonance, u the drive).
        blendBand,              // 0.48 q + 0.34
        blendHigh,              // 0.035 q + 0.02
        blendInput,             // 0.03 u + 0.018
        blendPreGain,           // its offset clip
        blendOffset,
        blendCurve,
        blendPostGain,
        blendRemoval,
        blendMain,              // the voicing's main weight
        blendBandWeight,        // bandEmphasis (0.6 q + 0.4)
        blendLowWeight,         // 0.045 bandEmphasis
        blendShaped,            // the voicing's drive colour
        blendDriveWeight,       // 0.01 inputGain
        drive,                  // u
        blendAmount,            // clamp(m, 0, 1)
        blendGain,              // blendGain + 0.03 u
        // The rest of the chain.
        chainLevel,             // the tuning's level
        tilt,                   // 0.68 clamp(treble)
        finalGain,              // 0.02 d + 0.84
        count
    };
} // namespace MultiOutputConstant

struct MultiOutputLaneBatch : LaneBatchRecord<MultiOutputConstant::count>
{
    // States, read and written back: each stage's two integrators; its bands are only written.
    float ic[2][2][width];    // [stage][ic1, ic2]
    float bands[2][3][width]; // [stage][lowpass, bandpass, highpass]
    float tiltState[width];
};

// One channel's constants and what they were worked out for.
struct MultiOutputLaneConstants : LaneConstantsRecord<MultiOutputConstant::count>
{
};

// The constants that follow the cutoff (through the tuning) where the settings hold.
inline constexpr int multiOutputCutoffSlots[] {
    MultiOutputConstant::firstStage + int { MultiOutputConstant::g },
    MultiOutputConstant::firstStage + int { MultiOutputConstant::kPlusG },
    MultiOutputConstant::firstStage + int { MultiOutputConstant::denominator },
    MultiOutputConstant::secondStage + int { MultiOutputConstant::g },
    MultiOutputConstant::secondStage + int { MultiOutputConstant::kPlusG },
    MultiOutputConstant::secondStage + int { MultiOutputConstant::denominator },
    MultiOutputConstant::chainLevel,
};

// The lane kernels, for 4 (SSE2) and 8 (AVX2) lanes at a time; the second is only to be called where
// the processor has AVX2.
void multiOutputLanesSse2 (MultiOutputLaneBatch& batch, int lanes) noexcept;
void multiOutputLanesAvx2 (MultiOutputLaneBatch& batch) noexcept;
} // namespace rsq::dsp
