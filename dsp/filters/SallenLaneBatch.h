#pragma once

#include "dsp/filters/LaneRecords.h"

// Sallen LP 12 for up to eight channels at once: each lane is one channel of one voice's filter, with
// everything the model's sample reads from its voice laid out lane by lane. Every lane of a batch
// runs the same sub-step count. Kept free of functions so that a kernel built for another
// instruction set shares no inline code with the rest of the program.
namespace rsq::dsp
{
// What a lane reads that depends on its voice's settings, cutoff and quality alone: worked out when
// those change, not on every sample (w the effective resonance, d the drive, r the core's clamped
// resonance, q the family's resonance, m the post stage's).
namespace SallenConstant
{
    enum Slot : int
    {
        // Input stage (its even saturator).
        stageGain,
        stagePreGain,
        stageOffset,
        stageEvenDrive,
        stageBias,
        stagePostGain,
        stageClean,
        stageDriveLift,
        stageLoss,
        // Core: two coupled one-poles with positive feedback.
        coreR,
        poleA,              // follows the cutoff
        poleA2,             // follows the cutoff
        feedbackGain,       // 0.8 d + 1.2
        feedbackPreGain,    // the offset clip of the feedback (drive 0.32 r + 0.55 d, offset w)
        feedbackOffset,
        feedbackCurve,
        feedbackPostGain,
        feedbackRemoval,
        inputGain,          // 0.62 d + 1
        secondFeed,         // 0.38 d + 0.86
        differenceFeed,     // 0.92 d + 1.76
        feedbackFeed,       // 0.2 r + 0.18
        poleFeed,           // 0.12 d + 0.42
        ceiling,            // 9.5 r + 2.8
        coupling,           // 0.08 d + 0.54
        bandsScale,         // 1 / (0.3 r² + 1 + 0.055 d)
        lowGain,            // 0.18 r + 1
        bandFeedback,       // w = 0.16 r + 0.18
        bandGain,           // 2.1 r + 2.55
        highFromLow,        // 0.06 r + 0.92
        highFromBand,       // 0.09 r + 0.42
        // Mix and its high-cutoff dry blend.
        mixLow,             // 0.14 w + 1.04
        mixBand,            // 0.62 w + 0.48
        mixInput,           // 0.018 d + 0.02
        dryAmount,          // follows the cutoff
        dryKeep,            // 1 - dryAmount
        dryInputWeight,     // 0.05 d + 0.88
        // Family blend.
        blendFromBand,      // 0.92 q + 0.78
        blendFromHigh,      // 0.05 q + 0.055
        drive,
        blendPreGain,       // the offset clip (drive 0.62 u + 0.46 q, offset: the asymmetry)
        blendOffset,
        blendCurve,
        blendPostGain,
        blendRemoval,
        blendClipped,       // 0.27 q + 0.22
        blendA,             // 0.88 - 0.045 q
        blendHigh,          // 0.05 q + 0.035
        blendAmount,
        blendGain,
        // Kernel colour.
        colourInput,
        colourOpening,      // follows the cutoff
        colourFamilyInput,
        colourGain,
        colourDifference,
        colourCurve,
        colourOut,
        // Lowpass colour, all three following the cutoff.
        lowpassStep,
        lowpassDip,
        lowpassLift,
        chainLevel,         // the tuning's level, follows the cutoff
        // Post stage.
        postOn,             // 1 where the post stage acts
        postFromHigh,       // 0.115 m + 0.06
        postFromBand,       // 1.1 m + 0.52
        postInput,          // 0.03 u
        postClipped,        // 0.225 m + 0.13
        postA,              // 1 - 0.035 m
        postAmount,
        tilt,               // 0.68 clamp(treble)
        // Final stage.
        finalGain,          // 1 + 0.018 e
        finalDrive,         // 0.035 d + 0.78
        count
    };
} // namespace SallenConstant

// The constants that follow the cutoff (through the tuning) where the settings hold.
inline constexpr int sallenCutoffSlots[] {
    SallenConstant::poleA,         SallenConstant::poleA2,      SallenConstant::dryAmount,
    SallenConstant::dryKeep,       SallenConstant::colourOpening, SallenConstant::lowpassStep,
    SallenConstant::lowpassDip,    SallenConstant::lowpassLift, SallenConstant::chainLevel,
};

struct SallenLaneBatch : LaneBatchRecord<SallenConstant::count>
{
    int subSteps = 1; // the core's oversampling factor

    // States, read and written back.
    float core[2][width]; // s1, s2
    float corePrevious[width];
    float lowpassState[width];
    float tiltState[width];
};

// One channel's constants and what they were worked out for.
struct SallenLaneConstants : LaneConstantsRecord<SallenConstant::count>
{
    int subSteps = 1;
};

// The lane kernels, for 4 (SSE2) and 8 (AVX2) lanes at a time; the second is only to be called where
// the processor has AVX2.
void sallenLanesSse2 (SallenLaneBatch& batch, int lanes) noexcept;
void sallenLanesAvx2 (SallenLaneBatch& batch) noexcept;
} // namespace rsq::dsp
