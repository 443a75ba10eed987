#pragma once

// The MG Ladder models (6, 12, 18, 24) for up to eight channels at once: each lane is one channel of
// one voice's filter, with everything the model's sample reads from its voice laid out lane by lane.
// Every lane of a batch runs the same stage count, quality tier and sub-step count. Kept free of
// functions so that a kernel built for another instruction set shares no inline code with the rest
// of the program.
#include "dsp/filters/LaneRecords.h"

namespace rsq::dsp
{
// What a lane reads that depends on its voice's settings, cutoff and quality alone: worked out when
// those change, not on every sample.
namespace LadderConstant
{
    enum Slot : int
    {
        // Input stage (its resonant saturator).
        stageGain,
        stagePreGain,
        stageOffset,
        stageOffset2,
        stageBias,
        stagePostGain,
        stageOutGain,
        stageClean,
        stageDriveLift,
        stageLoss,
        // Cascade: the ladder's coefficients for this sample's rate (see LadderCoefficients).
        a,
        f,
        feedbackGain,
        feedback,
        feedbackMix,
        inputClipGain,
        pullDrive,
        inputClipPreGain,
        inputClipOffset,
        inputClipCurve,
        inputClipPostGain,
        inputClipRemoval,
        stageSelf0,             // four in a row
        stageKnee0 = stageSelf0 + 4,
        stageClipPreGain0 = stageKnee0 + 4,
        stageClipOffset0 = stageClipPreGain0 + 4,
        stageClipCurve0 = stageClipOffset0 + 4,
        stageClipPostGain0 = stageClipCurve0 + 4,
        stageClipRemoval0 = stageClipPostGain0 + 4,
        leak = stageClipRemoval0 + 4,
        detail,
        dry,
        opening,
        singleFeedback,
        singleClipPreGain,
        singleClipOffset,
        singleClipCurve,
        singleClipPostGain,
        singleClipRemoval,
        mainWeight,
        spreadWeight,
        firstWeight,
        loss,
        outputGain,
        outputKnee,
        // Mix of the ladder's output into the signal the voicing chain takes.
        mixLadderGain,          // (cc + 0.22) d + ca
        mixResonanceGain,       // cc w
        mixWeight,              // the cutoff weight of x
        mixLowWeight,           // the low-cutoff weight of x
        mixLowDryGain,          // cb
        mixClip,                // the mix clip's gain
        mixExciterGain,         // 0.18 w + 1.02
        // Family blend.
        blendLow,               // 0.045 k + 0.1
        blendBand,              // 0.48 q + 0.38
        blendHigh,              // 0.025 q
        blendClipPreGain,
        blendClipOffset,
        blendClipCurve,
        blendClipPostGain,
        blendClipRemoval,
        blendShaped,            // 0.115 q + 0.08 + 0.035 u
        blendLowpass,           // 0.03 k + 0.05
        blendMain,              // 0.08 mainWeight + 0.92
        blendBandpass,          // (0.05 k + 0.16) q + 0.095
        blendHighpass,          // 0.018 q
        blendAmount,
        blendGain,
        // High-cutoff dry blend.
        dryAmount,
        dryKeep,                // 1 - dryAmount
        dryInputWeight,         // 0.06 d + 0.9
        // Kernel colour.
        colourOpening,          // e
        colourFeed,             // 0.006 u + 0.004
        colourGain,             // 0.08 u + 0.84
        colourDetail,           // (wk u + Ak + Ck h + Bk lift) r t
        colourBody,             // 0.009 v h
        // Level, post stage, tilt and final stage.
        chainLevel,
        postOn,                 // 1 where the post stage acts
        postLowpass,            // 0.06 rr + 0.06
        postBand,               // 0.55 m + 0.24
        postDrive,              // 0.04 u
        postClipPreGain,
        postClipOffset,
        postClipCurve,
        postClipPostGain,
        postClipRemoval,
        postShaped,             // (0.07 rr + 0.1) m + 0.08
        postBody,               // 1 - 0.018 m
        tilt,                   // 0.68 clamp(treble)
        finalCubic,             // 0.012 e + 0.01
        finalLinear,            // 0.11 d + 1
        finalGain,              // 0.06 k + 0.82
        finalOut,               // 1 - 0.018 e
        count
    };
} // namespace LadderConstant

struct LadderLaneBatch : LaneBatchRecord<LadderConstant::count>
{
    int stages = 4;   // 1..4 for every lane
    bool low = false; // quality 0: every lane runs the quality-0 step
    int subSteps = 1; // the oversampling factor every lane runs

    // States, read and written back.
    float stage[4][width];
    float previousInput[width];
    float tiltState[width];
};

// One channel's constants and what they were worked out for.
struct LadderLaneConstants : LaneConstantsRecord<LadderConstant::count>
{
    bool low = false; // the quality-0 step
    int stages = 0;
    int subSteps = 0;
};

// The lane kernels, for 4 (SSE2) and 8 (AVX2) lanes at a time; the second is only to be called where
// the processor has AVX2.
void ladderLanesSse2 (LadderLaneBatch& batch, int lanes) noexcept;
void ladderLanesAvx2 (LadderLaneBatch& batch) noexcept;
} // namespace rsq::dsp
