#pragma once

// The Lite models for up to eight channels at once: each lane is one channel of one voice's filter,
// with its two state-variable stages and its tilt state laid out lane by lane. Every lane of a batch
// runs the same Lite model. Kept free of includes so that a kernel built for another instruction
// set shares no inline code with the rest of the program.
namespace rsq::dsp
{
// What a lane reads that depends on its voice's settings and cutoff alone (c the clamped resonance,
// e the drive): worked out when those change, not on every sample.
namespace LiteConstant
{
    // One state-variable stage: its solve and its output clips (r its clamped resonance).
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
        inputGain, // 0.92 (0.72 e + 1)
        // The first stage's input saturator, as many factors as the model's shape has (see the kernel).
        clip0,
        stageA = clip0 + 5,
        stageB = stageA + stageSlots,
        outBand = stageB + stageSlots, // the first stage's band in the output mix
        outInput,                      // the saturated input's, where the model has one
        outClip0,                      // MS20 Lowpass Lite: its output's offset clip, five factors
        tilt = outClip0 + 5,           // 0.68 clamp(treble)
        tiltGain,                      // 1 + 0.1 e
        count
    };
} // namespace LiteConstant

// The constants that follow the cutoff where the settings hold.
inline constexpr int liteCutoffSlots[] {
    LiteConstant::stageA + int { LiteConstant::g },      LiteConstant::stageA + int { LiteConstant::kPlusG },
    LiteConstant::stageA + int { LiteConstant::denominator }, LiteConstant::stageB + int { LiteConstant::g },
    LiteConstant::stageB + int { LiteConstant::kPlusG }, LiteConstant::stageB + int { LiteConstant::denominator },
};

// The models, in their code order from the first Lite model on: a batch's kind.
namespace LiteKind
{
    enum : int
    {
        diodeSvf24,
        mgLadder24,
        ms20Lowpass,
        ms20Highpass,
        sallenLp12,
        proTptLp12,
        warmTptLp12,
        count
    };
} // namespace LiteKind

struct LiteLaneBatch
{
    static constexpr int width = 8;

    int kind = 0; // LiteKind

    float input[width];
    float constant[LiteConstant::count][width];

    // States, read and written back: each stage's two integrators and its last three outputs.
    float stage[2][5][width]; // [stage][ic1, ic2, lowpass, bandpass, highpass]
    float tiltState[width];

    float output[width];
};

// The lane kernels, for 4 (SSE2) and 8 (AVX2) lanes at a time; the second is only to be called where
// the processor has AVX2.
void liteLanesSse2 (LiteLaneBatch& batch, int lanes) noexcept;
void liteLanesAvx2 (LiteLaneBatch& batch) noexcept;
} // namespace rsq::dsp
