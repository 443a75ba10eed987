#pragma once

// The lane constants every kernel of the diode family reads in the same stages: the input stage, core
// C and the voicing chain's blend, level, post, tilt and final stages. Each kernel's own constants
// follow from `familySlots` on. Kept free of includes, like the batches that hold them.
namespace rsq::dsp
{
namespace DiodeFamilyConstant
{
    // One stage of core C: its solve and the gains around it (r its clamped resonance, d the drive).
    enum StageSlot : int
    {
        g,
        kPlusG,         // k + g
        denominator,    // 1 + g (g + k)
        ceiling,
        inverseCeiling,
        stateFeed,      // 0.125 r
        secondFeed,     // 0.018 r
        inputPreGain,   // 1 + 0.85 (0.4 r + 1.02 d)
        lowFromBand,    // 0.066 r
        bandGain,       // 0.36 r + 1
        bandFromLow,    // 0.038 r
        bandPreGain,    // 1 + 0.85 (0.34 r + 0.52 d)
        highFromBand,   // 0.096 r
        stageSlots
    };

    enum Slot : int
    {
        // Input stage (see InputStageShape; a saturator reads the factors it has).
        stageGain,
        stagePreGain,
        stageOffset,
        stageEvenDrive,
        stageBias,
        stagePostGain,
        stageClean,
        stageDriveLift,
        stageLoss,
        // Core C: the first stage (the single-rate path's only one), the second, and their mix.
        firstStage,
        secondStage = firstStage + stageSlots,
        coreHighFromBand = secondStage + stageSlots, // 0.022 resonance
        // The single-rate path's one-poles and output clips (u the resonance to 0.94, v the drive).
        poleCoefficient,        // a
        poleAFeed,              // 0.08 u + 0.12
        poleBGain,              // (0.08 u + 0.88) a
        poleBFeed,              // 0.035 u
        singleBandFromPoles,    // 0.42 u + 0.62
        singleBandFromCore,     // 0.34 u + 0.86
        singleBandClipGain,     // 1 + 0.34 clamp(0.28 u + 0.38 v)
        singleHighFromBand,     // 0.07 u
        singleHighFromInput,    // 0.018 v
        singleHighClipGain,     // 1 + 0.34 clamp(0.3 v + 0.18 u)
        singleLowFromBand,      // 0.03 u
        singleLowClipGain,      // 1 + 0.34 clamp(0.24 u + 0.42 v)
        // Voicing chain (see FilterStageWeights).
        blendY,
        blendX,
        blendZ,
        blendB,
        blendPreGain,
        blendClipped,
        blendA,
        blendBand,
        drive,
        blendAmount,
        blendGain,
        chainLevel,             // the tuning's level
        postOn,                 // 1 where the post stage acts
        postY,
        postZ,
        postB,
        postPreGain,
        postClipped,
        postA,
        postGain,
        postAmount,
        tilt,                   // 0.68 clamp(treble)
        finalSquare,
        finalPreGain,
        finalGain,
        familySlots
    };
} // namespace DiodeFamilyConstant
} // namespace rsq::dsp
