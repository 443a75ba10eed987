#pragma once

// The warm family's models on core B (Warm TPT LP, HP, BP, Notch, Peak 12, Warm SVF 6 and Warm HP 6)
// for up to eight channels at once: each lane is one channel of one voice's filter, with everything
// the model's sample reads from its voice laid out lane by lane. Every lane of a batch runs the same
// response (the mix after the core) and the same sub-step count. Kept free of inline code so that a
// kernel built for another instruction set shares none with the rest of the program.
#include "dsp/filters/LaneRecords.h"

namespace rsq::dsp
{
// What a lane reads that depends on its voice's settings, cutoff and quality alone: worked out when
// those change, not on every sample (r the core's clamped resonance, d the drive, w the effective
// resonance, q the family resonance, m the post stage's resonance).
namespace WarmConstant
{
    enum Slot : int
    {
        // Input stage (the warm saturator).
        stageGain,
        stagePreGain,
        stageBias,
        stageClean,
        stageDriveLift,
        stageLoss,
        // Core B's solve and the gains around it.
        g,
        kPlusG,         // k + g
        denominator,    // 1 + g (g + k)
        ceiling,
        inverseCeiling,
        coreInputGain,  // 0.68 d + 1
        stateFeed,      // 0.078 r
        bandGain,       // 0.32 r + 1
        bandFromLow,    // 0.08 r
        highFromBand,   // 0.05 r
        norm,           // 1 / (0.24 r r + 1)
        // The response's mix: up to four weights, and the high-cutoff dry blend of the lowpasses.
        mixA,
        mixB,
        mixC,
        mixD,
        dryAmount,      // beta h
        dryKeep,        // 1 - dryAmount
        dryInputWeight,
        // Warm HP 6: the fold of core B's bands into the highpass and its one-pole split.
        foldInput,      // (1 - 0.76) (0.04 l + 0.14)
        foldBand,       // 0.62 h + 0.38
        foldLow,        // 0.07 h + 0.1
        splitStep,      // the one-pole's coefficient
        splitAbove,     // 0.99 - 0.02 h
        splitBand,      // 0.3 h + 1
        // Family blend (q the family resonance, u the drive).
        blendY,         // 0.1 q + 0.055
        blendX,         // 0.02 u + 0.06
        blendA,         // 0.9 - 0.045 position
        blendB,         // 0.016 u + 0.018
        blendZ,         // 0.018 q + 0.014
        blendAmount,
        blendGain,
        // Kernel colour.
        colourInput,
        colourOpening,  // e of the kernel colour
        colourFamilyInput,
        colourGain,
        colourDifference,
        colourCurve,
        colourOut,
        // Lowpass colour.
        lowpassStep,
        lowpassDip,     // (0.038 l + 0.05) v mm
        lowpassLift,    // 0.032 o l v
        chainLevel,     // the tuning's level
        // Post stage.
        postOn,         // 1 where the post stage acts
        postY,          // 0.085 m + 0.035
        postX,          // 0.018 u + 0.035
        postA,          // 0.985 - 0.018 m
        postAmount,
        tilt,           // 0.68 clamp(treble)
        finalGain,      // 0.025 d + 0.7
        count
    };
} // namespace WarmConstant

// The mix that follows core B: one per kernel of the family.
enum class WarmResponse : int
{
    tptLowpass, // kernels 37..41
    tptHighpass,
    tptBandpass,
    tptNotch,
    tptPeak,
    svf6,       // kernel 1
    highpass6,  // kernel 7
    count
};

// The constants that follow the cutoff (through the tuning) where the settings hold.
inline constexpr int warmCutoffSlots[] {
    WarmConstant::g,           WarmConstant::kPlusG,      WarmConstant::denominator, WarmConstant::dryAmount,
    WarmConstant::dryKeep,     WarmConstant::splitStep,   WarmConstant::blendA,      WarmConstant::colourOpening,
    WarmConstant::lowpassStep, WarmConstant::lowpassDip,  WarmConstant::lowpassLift, WarmConstant::chainLevel,
};

struct WarmLaneBatch : LaneBatchRecord<WarmConstant::count>
{
    WarmResponse response = WarmResponse::tptLowpass;
    int subSteps = 1; // core B's oversampling factor

    // States, read and written back.
    float core[2][width]; // core B's s1, s2
    float corePrevious[width];
    float split[width];   // Warm HP 6's one-pole split
    float lowpassState[width];
    float tiltState[width];
};

// One channel's constants, what they were worked out for, and the batch they go into.
struct WarmLaneConstants : LaneConstantsRecord<WarmConstant::count>
{
    WarmResponse response = WarmResponse::tptLowpass;
    int subSteps = 1;
};

// The lane kernels, for 4 (SSE2) and 8 (AVX2) lanes at a time; the second is only to be called where
// the processor has AVX2.
void warmLanesSse2 (WarmLaneBatch& batch, int lanes) noexcept;
void warmLanesAvx2 (WarmLaneBatch& batch) noexcept;
} // namespace rsq::dsp
