#pragma once

#include "dsp/filters/DiodeFamilyLaneSlots.h"
#include "dsp/filters/LaneRecords.h"

// Diode HP 18 and 24 for up to eight channels at once: each lane is one channel of one voice's
// filter, with everything the model's sample reads from its voice laid out lane by lane. Every lane
// of a batch runs the same quality tier and sub-step count of core C. Kept free of functions so that
// a kernel built for another instruction set shares no inline code with the rest of the program.
namespace rsq::dsp
{
// What a lane reads that depends on its voice's settings, cutoff and quality alone: worked out when
// those change, not on every sample. The family's stages come first (see DiodeFamilyConstant).
namespace DiodeHpConstant
{
    using namespace DiodeFamilyConstant;

    enum Slot : int
    {
        // The fold of core C's bands into the highpass and its one-pole split (h the effective
        // resonance to 0.97, l the drive).
        foldBand = familySlots, // 0.82 h + 0.58
        foldHigh,               // 0.16 h + 1.12
        foldLow,                // 0.16 h + 0.18
        foldInput,              // 0.032 l + 0.035
        foldPreGain,            // 1 + 0.85 (0.34 h + 0.62 l)
        splitStep,              // the split's one-pole coefficient, from the cutoff
        splitAbove,             // 0.985 - 0.03 h: the weight of what lies above the split
        bandLift,               // 0.48 h + 1.12
        // The highpass mix (w the effective resonance, d the drive).
        mixHigh,                // 0.14 w + 1.18
        mixBand,                // 0.7 w + 0.42
        mixLow,                 // 0.08 w + 0.1
        mixInput,               // 0.014 d
        mixExciter,             // 0.16 w + 0.86
        count
    };
} // namespace DiodeHpConstant

struct DiodeHpLaneBatch : LaneBatchRecord<DiodeHpConstant::count>
{
    bool low = false;     // quality 0: core C's single-rate path
    int coreSubSteps = 1; // core C's oversampling factor (1 on the single-rate path)

    // States, read and written back.
    float core[4][width]; // stage 1 s1, s2, stage 2 s1, s2 (the single-rate path's one-poles)
    float corePrevious[width];
    float split[width];
    float tiltState[width];
};

// The constants that follow the cutoff (through the tuning) where the settings hold.
inline constexpr int diodeHpCutoffSlots[] {
    DiodeHpConstant::firstStage + int { DiodeHpConstant::g },
    DiodeHpConstant::firstStage + int { DiodeHpConstant::kPlusG },
    DiodeHpConstant::firstStage + int { DiodeHpConstant::denominator },
    DiodeHpConstant::secondStage + int { DiodeHpConstant::g },
    DiodeHpConstant::secondStage + int { DiodeHpConstant::kPlusG },
    DiodeHpConstant::secondStage + int { DiodeHpConstant::denominator },
    DiodeHpConstant::poleCoefficient,
    DiodeHpConstant::poleBGain,
    DiodeHpConstant::splitStep,
    DiodeHpConstant::chainLevel,
};

// One channel's constants and what they were worked out for.
struct DiodeHpLaneConstants : LaneConstantsRecord<DiodeHpConstant::count>
{
    bool low = false; // the quality-0 tier
    int coreSubSteps = 1;
};

// The lane kernels, for 4 (SSE2) and 8 (AVX2) lanes at a time; the second is only to be called where
// the processor has AVX2.
void diodeHpLanesSse2 (DiodeHpLaneBatch& batch, int lanes) noexcept;
void diodeHpLanesAvx2 (DiodeHpLaneBatch& batch) noexcept;
} // namespace rsq::dsp
