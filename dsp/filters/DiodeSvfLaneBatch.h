#pragma once

// Diode SVF 24 for up to eight channels at once: each lane is one channel of one voice's filter, with
// everything the model's sample reads from its voice laid out lane by lane. Every lane of a batch
// runs the same quality tier and the same sub-step counts of its two cores. Kept free of functions
// so that a kernel built for another instruction set shares no inline code with the rest of the
// program.
#include "dsp/filters/DiodeFamilyLaneSlots.h"
#include "dsp/filters/LaneRecords.h"

namespace rsq::dsp
{
// What a lane reads that depends on its voice's settings, cutoff and quality alone: worked out when
// those change, not on every sample. The family's stages come first (see DiodeFamilyConstant).
namespace DiodeSvfConstant
{
    using namespace DiodeFamilyConstant;

    enum Slot : int
    {
        // Diode ladder (see LadderCoefficients).
        ladderA = familySlots,
        ladderF,
        ladderFeedbackGain,
        ladderFeedback,
        ladderFeedbackMix,
        ladderInputClipGain,
        ladderStageSelf0,       // four in a row
        ladderStageKnee0 = ladderStageSelf0 + 4,
        ladderStageClipGain = ladderStageKnee0 + 4,
        ladderLeak,
        ladderDetail,
        ladderMainWeight,
        ladderSpreadWeight,
        ladderLoss,
        ladderPullDrive,
        ladderOutputGain,
        ladderOutputKnee,
        // Mix of core C's bands and the ladder's output (w the effective resonance, d the drive).
        mixBandFromLadder,      // 0.08 w + 0.14
        mixHighFromLow,         // 0.05 w + 0.1
        mixLow,                 // 0.18 d + 1.16
        mixBand,                // 0.72 w + 0.34
        mixHigh,                // 0.05 w
        mixInput,               // 0.018 d + 0.01
        mixExciter,             // 0.16 w + 0.86
        dryAmount,              // the high-cutoff dry blend
        dryKeep,                // 1 - dryAmount
        dryInputWeight,         // 0.05 d + 0.88
        // Kernel colour and lowpass colour (see FilterStageWeights).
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
} // namespace DiodeSvfConstant

struct DiodeSvfLaneBatch : LaneBatchRecord<DiodeSvfConstant::count>
{
    bool low = false;       // quality 0: core C's single-rate path and the quality-0 ladder
    int coreSubSteps = 1;   // core C's oversampling factor (1 on the single-rate path)
    int ladderSubSteps = 1; // the ladder's

    // States, read and written back.
    float core[4][width]; // stage 1 s1, s2, stage 2 s1, s2 (the single-rate path's one-poles)
    float corePrevious[width];
    float ladder[4][width];
    float ladderPrevious[width];
    float lowpassState[width];
    float tiltState[width];
};

// The constants that follow the cutoff (through the tuning) where the settings hold.
inline constexpr int diodeSvfCutoffSlots[] {
    DiodeSvfConstant::firstStage + int { DiodeSvfConstant::g },
    DiodeSvfConstant::firstStage + int { DiodeSvfConstant::kPlusG },
    DiodeSvfConstant::firstStage + int { DiodeSvfConstant::denominator },
    DiodeSvfConstant::secondStage + int { DiodeSvfConstant::g },
    DiodeSvfConstant::secondStage + int { DiodeSvfConstant::kPlusG },
    DiodeSvfConstant::secondStage + int { DiodeSvfConstant::denominator },
    DiodeSvfConstant::poleCoefficient,
    DiodeSvfConstant::poleBGain,
    DiodeSvfConstant::ladderA,
    DiodeSvfConstant::ladderFeedbackGain,
    DiodeSvfConstant::dryAmount,
    DiodeSvfConstant::dryKeep,
    DiodeSvfConstant::colourOpening,
    DiodeSvfConstant::lowpassStep,
    DiodeSvfConstant::lowpassDip,
    DiodeSvfConstant::lowpassLift,
    DiodeSvfConstant::chainLevel,
};

// One channel's constants and what they were worked out for.
struct DiodeSvfLaneConstants : LaneConstantsRecord<DiodeSvfConstant::count>
{
    bool low = false; // the quality-0 tier
    int coreSubSteps = 1;
    int ladderSubSteps = 1;
};

// The lane kernels, for 4 (SSE2) and 8 (AVX2) lanes at a time; the second is only to be called where
// the processor has AVX2.
void diodeSvfLanesSse2 (DiodeSvfLaneBatch& batch, int lanes) noexcept;
void diodeSvfLanesAvx2 (DiodeSvfLaneBatch& batch) noexcept;
} // namespace rsq::dsp
