#pragma once

// The Pro TPT models (LP, HP, BP, Notch, Peak 12) for up to eight channels at once: each lane is one
// channel of one voice's filter, with everything the model's sample reads from its voice laid out
// lane by lane. The dispatcher fills a batch, the lane kernel steps it; the states stay in the batch
// from sample to sample until the dispatcher stores them back. Kept free of includes so that a
// kernel built for another instruction set shares no inline code with the rest of the program.
namespace rsq::dsp
{
// What a lane reads that depends on its voice's settings, cutoff and sub-step count alone: worked
// out when those change, not on every sample.
namespace ProTptConstant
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
        // Core: the step's coefficients and gains.
        g,
        kPlusG,                 // k + g
        denominator,            // 1 + g (g + k)
        ceiling,
        inverseCeiling,
        inputGain,              // 0.28 d + 1 + 0.018 r
        stateFeed,              // 0.026 r
        lowFromBand,            // 0.036 r
        bandGain,               // 0.14 r + 0.92
        bandFromLow,            // 0.018 r
        highFromBand,           // 0.02 r
        level,                  // 1 / (0.24 r r + 1 + 0.075 d)
        // Mix: the effective resonance W, the working drive and the high-cutoff dry blend.
        resonance,
        drive,
        dryBlend,
        // Voicing chain.
        blendBand,              // 0.175 q + 0.12
        blendAmount,            // 0.34 blendAmount
        blendGain,
        colourOpening,          // e of the kernel colour
        colourFeed,             // 0.006 u + 0.004
        colourGain,             // 0.08 u + 0.84
        colourDetail,           // (wk u + Ak + Ck h + Bk lift) r t
        colourBody,             // 0.009 v h
        lowpassStep,
        lowpassDip,             // (0.038 l + 0.05) v mm
        lowpassLift,            // 0.032 o l v
        chainLevel,             // the tuning's level
        postOn,                 // 1 where the post stage acts
        postBand,               // 0.045 m + 0.022
        postBody,               // 0.995 - 0.01 m
        tilt,                   // 0.68 clamp(treble)
        finalGain,              // 0.955 - 0.02 e
        count
    };
} // namespace ProTptConstant

struct ProTptLaneBatch
{
    static constexpr int width = 8;

    int kernel = 32;  // one of 32..36 for every lane
    int subSteps = 1; // the oversampling factor every lane runs

    float input[width];   // the raw input
    float excited[width]; // input plus the exciter's share
    float constant[ProTptConstant::count][width];

    // States, read and written back.
    float s1[width];
    float s2[width];
    float previousInput[width];
    float lowpassState[width];
    float tiltState[width];

    // Result. Where the chain turns non-finite the output is 0 and the core state (s1, s2, the
    // previous input) is cleared.
    float output[width];
};

// One channel's constants and what they were worked out for.
struct ProTptLaneConstants
{
    unsigned long long revision = 0; // the revision of the voice's model context
    int subSteps = 0;                // 0 until worked out
    int kernel = 0;
    float value[ProTptConstant::count] {};
};

// The lane kernels, for 4 (SSE2) and 8 (AVX2) lanes at a time; the second is only to be called where
// the processor has AVX2.
void proTptLanesSse2 (ProTptLaneBatch& batch, int lanes) noexcept;
void proTptLanesAvx2 (ProTptLaneBatch& batch) noexcept;
} // namespace rsq::dsp
