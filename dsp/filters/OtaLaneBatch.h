#pragma once

#include "dsp/filters/LaneRecords.h"

// The OTA models (OTA SVF 18, OTA HP 12) for up to eight channels at once: each lane is one channel
// of one voice's filter, with everything the model's sample reads from its voice laid out lane by
// lane. Both run core A and the OTA family's voicing stages; every lane of a batch runs core A's
// same sub-step count. Kept free of functions so that a kernel built for another instruction set
// shares no inline code with the rest of the program.
namespace rsq::dsp
{
// What a lane reads that depends on its voice's settings, cutoff and quality alone: worked out when
// those change, not on every sample. Both models' constants start with these.
namespace OtaLaneConstant
{
    enum Slot : int
    {
        // Core A (r its clamped resonance, d its clamped drive).
        coreG,
        coreKPlusG,             // k + g
        coreDenominator,        // 1 + g (g + k)
        coreCeiling,
        coreInverseCeiling,
        coreStateFeed,          // 0.086 r
        coreSecondFeed,         // 0.01 r
        coreInputGain,          // 0.34 d + 1
        coreInputSquare,        // 0.006 d
        coreInputPreGain,       // the input clip (drive 0.075 r + 0.34 d)
        coreInputDrive,
        coreInputPostGain,
        coreEvenBias,           // 0.018 + 0.012 r, the even term of the input and band clips
        coreNorm,               // 1 / (0.095 r² + 1 + 0.018 d)
        lowFromLow,             // 1.02 - 0.03 r
        lowFromBand,            // 0.046 r
        lowFromHigh,            // 0.006 d + 0.006
        lowFromInput,           // 0.006 d
        lowGain,                // 0.04 r + 0.94
        bandFromBand,           // 0.24 r + 1.02
        bandFromLow,            // 0.016 r
        bandPreGain,            // the band clip (drive 0.28 d + 0.105 r)
        bandDrive,
        bandPostGain,
        bandGain,               // 0.4 r + 1.36
        highFromBand,           // 0.012 r
        highFromLow,            // 0.003 d
        highGain,               // 0.115 r + 1.28
        // Family blend (q the family resonance, u the drive).
        blendBand,              // 0.42 q + 0.34
        blendHigh,              // 0.055 q + 0.07
        blendLow,               // 0.012 u
        blendPreGain,           // its clip (drive 0.18 q + 0.4 u, even term q)
        blendDrive,
        blendBias,
        blendPostGain,
        blendClipped,           // 0.09 q + 0.075
        blendLowOut,            // 0.006 u
        blendAmount,
        blendGain,
        chainLevel,             // the tuning's level
        // Post stage (m the model resonance to 1).
        postOn,                 // 1 where the post stage acts
        postHigh,               // 0.14 m + 0.11
        postBand,               // 0.68 m + 0.36
        postPreGain,            // its clip (drive 0.2 m + 0.38 u, even term m)
        postDrive,
        postBias,
        postPostGain,
        postClipped,            // 0.13 m + 0.055
        postAmount,
        tilt,                   // 0.68 clamp(treble)
        // Final stage (e the resonance curve to 1).
        finalSquare,            // 0.01 e + 0.004
        finalPreGain,           // its clip (drive 0.24 d + 0.15 e, even term e)
        finalDrive,
        finalBias,
        finalPostGain,
        count
    };
} // namespace OtaLaneConstant

// OTA SVF 18: its even input stage, core A's mix, the high-cutoff dry blend, kernel colour and
// lowpass colour, after the family's slots.
namespace OtaSvfConstant
{
    enum Slot : int
    {
        stageGain = OtaLaneConstant::count,
        stagePreGain,
        stageOffset,
        stageEvenDrive,
        stageBias,
        stagePostGain,
        stageClean,
        stageDriveLift,
        stageLoss,
        mixLow,                 // 0.08 d + 0.88
        mixBand,                // 1.22 w + 1.1
        mixHigh,                // 0.16 w + 0.13
        mixInput,               // 0.018 d + 0.012
        dryAmount,              // the high-cutoff dry blend
        dryKeep,                // 1 - dryAmount
        dryInputWeight,         // 0.05 d + 0.88
        colourInput,
        colourOpening,          // e of the kernel colour
        colourFamilyInput,
        colourGain,
        colourDifference,
        colourCurve,
        colourOut,
        lowpassStep,
        lowpassDip,             // (0.038 l + 0.05) v mm
        lowpassLift,            // 0.032 o l v
        count
    };
} // namespace OtaSvfConstant

// OTA HP 12: its plain input stage, the fold of core A's bands into the highpass against a slow
// one-pole split, and the highpass mix (h the resonance to 0.97, l the drive), after the family's slots.
namespace OtaHpConstant
{
    enum Slot : int
    {
        stageGain = OtaLaneConstant::count,
        stagePreGain,
        stageClean,
        stageDriveLift,
        stageLoss,
        foldInput,              // (1 - 0.86) (0.04 l + 0.14)
        foldBand,               // 0.38 h + 0.26
        foldLow,                // 0.034 h + 0.055
        splitStep,              // the one-pole's coefficient
        splitKeep,              // 0.99 - 0.02 h
        bandGain,               // 0.3 h + 1
        mixHigh,                // 0.14 w + 1.18
        mixBand,                // 0.7 w + 0.42
        mixLow,                 // 0.08 w + 0.1
        mixInput,               // 0.014 d
        count
    };
} // namespace OtaHpConstant

// What both models' batches hold beside their constants: core A's sub-step count and states, and the
// treble tilt's state.
template <unsigned slotCount>
struct OtaLaneBatchRecord : LaneBatchRecord<slotCount>
{
    using LaneBatchRecord<slotCount>::width;

    int subSteps = 1;

    float core[2][width]; // s1, s2
    float corePrevious[width];
    float tiltState[width];
};

struct OtaSvfLaneBatch : OtaLaneBatchRecord<OtaSvfConstant::count>
{
    float lowpassState[width];
};

struct OtaHpLaneBatch : OtaLaneBatchRecord<OtaHpConstant::count>
{
    float split[width];
};

// One channel's constants and core A's sub-step count, which decides its batch.
struct OtaSvfLaneConstants : LaneConstantsRecord<OtaSvfConstant::count>
{
    int subSteps = 1;
};

struct OtaHpLaneConstants : LaneConstantsRecord<OtaHpConstant::count>
{
    int subSteps = 1;
};

// The lane kernels, for 4 (SSE2) and 8 (AVX2) lanes at a time; the AVX2 ones are only to be called
// where the processor has AVX2.
void otaSvfLanesSse2 (OtaSvfLaneBatch& batch, int lanes) noexcept;
void otaSvfLanesAvx2 (OtaSvfLaneBatch& batch) noexcept;
void otaHpLanesSse2 (OtaHpLaneBatch& batch, int lanes) noexcept;
void otaHpLanesAvx2 (OtaHpLaneBatch& batch) noexcept;
} // namespace rsq::dsp
