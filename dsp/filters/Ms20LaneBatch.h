#pragma once

#include "dsp/filters/LaneRecords.h"

// The four MS20 models for up to eight channels at once: each lane is one channel of one voice's
// filter, with everything the model's sample reads from its voice laid out lane by lane. Every lane
// of a batch runs the same sub-step counts of its two cores; the response (lowpass, highpass,
// bandpass, peak) is in each lane's constants. Kept free of functions so that a kernel built for
// another instruction set shares no inline code with the rest of the program.
namespace rsq::dsp
{
// What a lane reads that depends on its voice's settings, cutoff and quality alone: worked out when
// those change, not on every sample.
namespace Ms20Constant
{
    // driveSoftClipOffset's shape (see OffsetClipShape), five slots from a base.
    enum OffsetClipSlot : int
    {
        clipPreGain,
        clipOffset,
        clipCurve,
        clipPostGain,
        clipRemoval,
        offsetClipSlots
    };

    // driveSoftClipEven's factors for one drive and colour c.
    enum EvenClipSlot : int
    {
        evenPreGain,  // 1 + 0.95 d
        evenDrive,    // d
        evenWeight,   // 0.018 + 0.012 c
        evenPostGain, // 0.78 + 0.1 d
        evenClipSlots
    };

    // The solve of one zero-delay state-variable step.
    enum SolveSlot : int
    {
        g,
        kPlusG,      // k + g
        denominator, // 1 + g (g + k)
        ceiling,
        inverseCeiling,
        solveSlots
    };

    enum Slot : int
    {
        // Input stage (the offset saturator).
        stageGain,
        stageOffset,
        stageClip,
        stageClean = stageClip + offsetClipSlots,
        stageDriveLift,
        stageLoss,
        // Core A, the first stage (r its clamped resonance, d its clamped drive).
        aSolve,
        aStateFeed = aSolve + solveSlots, // 0.086 r
        aSecondFeed,                      // 0.01 r
        aInputGain,                       // 0.34 d + 1
        aInputSquare,                     // 0.006 d
        aInputClip,                       // even clip at 0.075 r + 0.34 d
        aNorm = aInputClip + evenClipSlots, // 1 / (0.095 r² + 1 + 0.018 d)
        aLowLow,                          // 1.02 - 0.03 r
        aLowBand,                         // 0.046 r
        aLowHigh,                         // 0.006 d + 0.006
        aLowGain,                         // 0.04 r + 0.94
        aBandBand,                        // 0.24 r + 1.02
        aBandLow,                         // 0.016 r
        aBandClip,                        // even clip at 0.28 d + 0.105 r
        aBandGain = aBandClip + evenClipSlots, // 0.4 r + 1.36
        aHighBand,                        // 0.012 r
        aHighLow,                         // 0.003 d
        aHighGain,                        // 0.115 r + 1.28
        // Core B, the second stage.
        bSolve,
        bInputGain = bSolve + solveSlots, // 0.68 d + 1
        bStateFeed,                       // 0.078 r
        bNorm,                            // 1 / (0.24 r² + 1)
        bBandBand,                        // 0.32 r + 1
        bBandLow,                         // 0.08 r
        bHighBand,                        // 0.05 r
        // The second stage's input from the first's bands (l the core's resonance, m its drive).
        secondFromHigh,
        secondFromLow,
        secondFromBand,                   // ± a factor of l
        secondClip,
        // The cross-feedback and the band mixes.
        feedbackWeight = secondClip + offsetClipSlots, // of the difference of the two stages' bands
        resonance,                        // l
        feedbackInput,                    // 0.06 m
        shapeBand,                        // 0.52 l + 0.42
        shapeHigh,                        // 0.035 l + 0.03
        shapeInput,                       // 0.06 m + 0.035
        shapeClip,
        shapeDirect = shapeClip + offsetClipSlots, // 0.04 m + 0.03
        shapeWeight,                      // 0.24 l + 0.74
        lowFromBand,                      // 0.155 l + 0.07
        lowFromShape,                     // 0.12 l + 0.13
        bandFromShape,                    // 0.3 l + 0.38
        highFromBand,                     // 0.075 l + 0.075
        highFromShape,                    // 0.095 l + 0.12
        smoothing,                        // the outputs' one-pole step
        // The response's mix: first u + second v + third w, where 1 in the flags below picks the
        // bands u, v, w stand for (lowpass, bandpass, x unless flagged).
        mixHighFirst,                     // u the highpass
        mixBandFirst,                     // u the bandpass, v the lowpass
        mixInputSecond,                   // v x, w the lowpass
        mixFirst,
        mixSecond,
        mixThird,
        mixExciter,                       // 0.18 w + 0.78
        // Family blend (q the family resonance, u the drive).
        blendBand,                        // 0.74 q + 0.58
        blendHigh,
        blendLow,
        blendOpening,                     // 0.7 i + 0.88
        blendDifference,                  // 0.05 u + 0.034
        blendClip,
        blendBodyBand = blendClip + offsetClipSlots, // 0.6 q + 0.44
        blendBodyLow,                     // c1 q
        blendBodyHigh,                    // c2
        blendBodyClip,
        blendClipped = blendBodyClip + offsetClipSlots, // (Y q + X + 0.09 u)
        blendLowPosition,                 // 1 - Z lowPosition
        blendMain,                        // mainWeight - 0.018 q
        blendBody,                        // 0.145 q + 0.075
        blendWindow,                      // i
        blendBandEmphasis,                // (0.7 q + 0.42) bandEmphasis
        blendInput,                       // 0.026 u
        blendAmount,
        blendGain,                        // blendGain + 0.035 u
        // High-cutoff dry blend (the lowpass response only).
        dryOn,
        dryAmount,
        dryKeep,
        dryInputWeight,                   // 0.05 drive + 0.86
        chainClip,                        // 0.88 lowpass, 0.8 the others
        chainLevel,                       // the tuning's level
        // Post stage (m the model resonance).
        postOn,                           // 1 where the post stage acts
        postBand,                         // 1.18 m + 0.6
        postHigh,
        postLow,
        postInput,                        // 0.07 u + 0.02
        postClip,
        postClipped = postClip + offsetClipSlots, // 0.3 m + 0.155
        postGain,                         // 0.03 u + 0.64
        postAmount,
        tilt,                             // 0.68 clamp(treble)
        // Final stage (e the clamped resonance curve).
        finalSquare,                      // 0.04 e + 0.018
        finalClip,
        finalGain = finalClip + offsetClipSlots, // 0.99 + 0.02 e
        count
    };
} // namespace Ms20Constant

struct Ms20LaneBatch : LaneBatchRecord<Ms20Constant::count>
{
    int coreASubSteps = 1;
    int coreBSubSteps = 1;

    // States, read and written back.
    float coreA[3][width]; // s1, s2, previous input
    float coreB[3][width];
    float outs[3][width];  // the smoothed lowpass, bandpass, highpass
    float tiltState[width];
};

// One channel's constants, with the sub-step counts of its two cores.
struct Ms20LaneConstants : LaneConstantsRecord<Ms20Constant::count>
{
    int coreASubSteps = 1;
    int coreBSubSteps = 1;
};

// The constants that follow the cutoff (through the tuning) where the settings hold.
inline constexpr int ms20CutoffSlots[] {
    Ms20Constant::aSolve + int { Ms20Constant::g },
    Ms20Constant::aSolve + int { Ms20Constant::kPlusG },
    Ms20Constant::aSolve + int { Ms20Constant::denominator },
    Ms20Constant::bSolve + int { Ms20Constant::g },
    Ms20Constant::bSolve + int { Ms20Constant::kPlusG },
    Ms20Constant::bSolve + int { Ms20Constant::denominator },
    Ms20Constant::smoothing,
    Ms20Constant::blendOpening,
    Ms20Constant::blendLowPosition,
    Ms20Constant::blendWindow,
    Ms20Constant::dryAmount,
    Ms20Constant::dryKeep,
    Ms20Constant::chainLevel,
};

// The lane kernels, for 4 (SSE2) and 8 (AVX2) lanes at a time; the second is only to be called where
// the processor has AVX2.
void ms20LanesSse2 (Ms20LaneBatch& batch, int lanes) noexcept;
void ms20LanesAvx2 (Ms20LaneBatch& batch) noexcept;
} // namespace rsq::dsp
