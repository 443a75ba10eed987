#include "dsp/filters/LadderCascade.h"

#include "dsp/filters/FilterFastMath.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/SoftLimits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace rsq::dsp
{
namespace
{
    constexpr float ladderMeanWeight = 0.28f;

    // Per-voicing constants of ladderStep (flag 0: MG, flag 1: diode).
    struct LadderVoicing
    {
        float resonanceMax;
        float feedbackSlope;     // G = (feedbackSlope a + 0.14)(L - P)
        float feedbackBase;      // k = feedbackPerStage B + feedbackBase
        float feedbackPerStage;
        float stageSelf;         // stage j input: (stageSelfPerStage j + stageSelf) K + J
        float stageSelfPerStage;
        float detailDrive;       // E = (0.03 B + 0.052 + detailDrive A) u
        float singleStageMix;    // Q: (M - x) F singleStageMix
        float singleStageOffset; // Q's offset
        float singleStagePole;   // Pm = M F singleStagePole
        float spreadGain;        // Y = D F spreadGain
        float resonanceLoss;     // sum / (F^2 resonanceLoss + 1 + A driveLoss)
        float driveLoss;
    };

    // clang-format off
    constexpr LadderVoicing ladderVoicings[2] {
        // rMax    fbSlope fbBase fbStage self   selfStage detail single  offset pole  spread resLoss driveLoss
        { 0.985f, 0.34f,  2.58f, 2.24f,  0.055f, 0.01125f, 0.06f, 0.055f, 0.36f, 0.6f, 0.6f,  0.038f, 0.18f },
        { 0.95f,  0.42f,  2.34f, 2.04f,  0.18f,  0.025f,   0.07f, 0.04f,  0.5f,  0.4f, 0.64f, 0.055f, 0.24f },
    };
    // clang-format on

    int clampStages (int stageCount) noexcept { return std::clamp (stageCount, 1, 4); }

    // 0.06 + 0.94 smoothstep((C - 85) / 1015) and its quality-0 twin: the dry feed-through fades in
    // above the bass so a closed ladder keeps a little body.
    float dryOpening (float cutoffHz, float floor) noexcept
    {
        return floor + (1.0f - floor) * smoothstepUnit ((cutoffHz - 85.0f) / 1015.0f);
    }

    // v / (1 + 0.26 |v|) after the ±3.2 window: the diode knee of the quality-0 ladder.
    float diodeKnee (float v) noexcept
    {
        const float c = std::clamp (v, -3.2f, 3.2f);
        return c / (1.0f + 0.26f * std::abs (c));
    }

    bool stagesFinite (const LadderState& s) noexcept
    {
        return std::isfinite (s.stage[0]) && std::isfinite (s.stage[1]) && std::isfinite (s.stage[2])
            && std::isfinite (s.stage[3]);
    }
} // namespace

void clearKernelState (LadderState& state) noexcept
{
    state = {};
}

namespace
{
// Everything of a ladder step that does not depend on the input or the stages: the same for every
// sub-step of a sample, so the cascade works it out once per sample. Each factor is the same
// expression, with the same rounding, as the step would otherwise evaluate in line.
struct LadderCoefficients
{
    float a = 0.0f;              // one-pole coefficient
    float f = 0.0f;              // clamped resonance
    float drv = 0.0f;            // clamped drive
    float feedbackGain = 0.0f;   // quality 1..2: feedbackSlope a + 0.14; quality 0: 0.24 a + 0.1
    float feedback = 0.0f;       // k
    float feedbackMix = 0.0f;    // clamp((0.14 b + 0.34) f, 0, 0.62)
    float inputClipGain = 1.0f;  // diode input clip pre-gain; quality 0: the input knee drive
    OffsetClipShape inputClip;   // MG input clip
    float stageSelf[4] {};       // per stage: weight of the stage's own value in its input
    float stageClipGain = 1.0f;  // diode stage clip pre-gain
    OffsetClipShape stageClip[4];// MG stage clips; quality 0: stageKnee holds the knee drives
    float stageKnee[4] {};
    float leak = 0.0f;           // 0.016 f drv
    float detail = 0.0f;         // weight of the detail term
    float dry = 0.0f;            // (1 - b) × dry weight
    float opening = 1.0f;        // dry opening over the cutoff (MG only)
    float singleFeedback = 0.0f; // 0.2 f + 0.34
    OffsetClipShape singleClip;
    float mainWeight = 0.0f;     // weight of the last stage
    float spreadWeight = 0.0f;   // weight of the stage-to-stage difference
    float firstWeight = 0.0f;    // MG: weight of (first - last)
    float loss = 1.0f;           // divisor of the sum
    float pullDrive = 1.0f;      // quality 0: knee drive of the feedback pick-up
    float outputGain = 1.0f;     // quality 0: output gain
    float outputKnee = 1.0f;     // quality 0: output knee drive
};

float kneeDrive (float v) noexcept { return 1.0f + 0.34f * std::clamp (v, 0.0f, 1.0f); }

// ladderStep's coefficients.
template <bool diode, int n>
LadderCoefficients stepCoefficients (float a, float cutoffHz, float resonance, float drive) noexcept
{
    const auto& v = ladderVoicings[diode ? 1 : 0];
    constexpr float b = static_cast<float> (n) / 4.0f;
    LadderCoefficients k;
    k.a = a;
    k.f = std::clamp (resonance, 0.0f, v.resonanceMax);
    k.drv = std::clamp (drive, 0.0f, 1.0f);
    const float f = k.f, drv = k.drv;
    k.feedbackGain = v.feedbackSlope * a + 0.14f;
    k.feedback = v.feedbackPerStage * b + v.feedbackBase;
    k.feedbackMix = std::clamp ((0.14f * b + 0.34f) * f, 0.0f, 0.62f);
    if constexpr (diode)
    {
        k.inputClipGain = 1.0f + 0.85f * (0.1f * f + 1.08f * drv);
        k.stageClipGain = 1.0f + 0.85f * (0.96f * drv + 0.05f * f);
    }
    else
    {
        k.inputClip = offsetClipShape (1.04f * drv + 0.06f * f, 0.5f * f + 0.4f);
        for (int i = 0; i < n; ++i)
            k.stageClip[i] = offsetClipShape (0.86f * drv + 0.035f * f, 0.025f * static_cast<float> (i) + 0.2f);
    }
    for (int i = 0; i < n; ++i)
        k.stageSelf[i] = v.stageSelfPerStage * static_cast<float> (i) + v.stageSelf;
    k.leak = 0.016f * f * drv;
    k.detail = 0.03f * b + 0.052f + v.detailDrive * drv;
    k.dry = (1.0f - b) * 0.035f;
    k.opening = diode ? 1.0f : dryOpening (cutoffHz, 0.06f);
    if constexpr (n == 1)
    {
        k.singleFeedback = 0.2f * f + 0.34f;
        k.singleClip = offsetClipShape (0.44f * drv + 0.2f * f, v.singleStageOffset);
    }
    if constexpr (diode)
    {
        k.mainWeight = (0.13f * b + 0.24f) * f + 1.03f;
        k.spreadWeight = 0.32f * f + 0.3f;
    }
    else
    {
        k.spreadWeight = 0.18f * f + 0.16f + 0.05f * drv;
        k.mainWeight = (0.13f * b + 0.22f) * f + 1.12f;
        k.firstWeight = 0.082f * drv + 0.058f * f;
    }
    k.loss = f * f * v.resonanceLoss + 1.0f + drv * v.driveLoss;
    return k;
}

// One sub-step at quality 1..2 (the equations of ladderStep).
template <bool diode, int n>
float step (LadderState& state, float input, const LadderCoefficients& k) noexcept
{
    const auto& v = ladderVoicings[diode ? 1 : 0];
    constexpr std::size_t last = n - 1;
    constexpr std::size_t beforeLast = n >= 2 ? n - 2 : 0;
    const float f = k.f, a = k.a;
    float* y = state.stage;

    const float l = y[last];
    const float p = y[beforeLast];
    const float g = k.feedbackGain * (l - p);
    const float h = softLimit3 (g + l);

    const float in = input - h * f * k.feedback + g * k.feedbackMix;
    float j = diode ? asymmetricSoftClipGained (in, k.inputClipGain) : driveSoftClipOffset (in, k.inputClip);

    for (std::size_t i = 0; i <= last; ++i)
    {
        const float stageK = y[i];
        const float stageIn = k.stageSelf[i] * stageK + j;
        const float s = diode ? asymmetricSoftClipGained (stageIn, k.stageClipGain) : driveSoftClipOffset (stageIn, k.stageClip[i]);
        j = softLimit3 (stageK + a * (s + k.leak * (l - stageK) - stageK));
        y[i] = j;
    }

    const float m = y[last];
    const float d = y[beforeLast] - m;
    const float y0 = y[0];
    const float u = f * ((n == 1 ? y[0] : y[1]) - m);
    const float e = k.detail * u;
    const float x = n <= 3 ? k.dry * input * k.opening : 0.0f;

    float q = 0.0f;
    float pm = 0.0f;
    if constexpr (n == 1)
    {
        // A single stage has no stage-to-stage difference; these terms carry its resonance instead.
        q = driveSoftClipOffset ((m - input) * f * v.singleStageMix + k.singleFeedback * g, k.singleClip);
        pm = m * f * v.singleStagePole;
    }
    const float spread = d * f * v.spreadGain;

    float sum;
    if constexpr (diode)
        sum = k.mainWeight * m + k.spreadWeight * d + spread + e + x + pm + q;
    else
        sum = k.spreadWeight * d + k.mainWeight * m + spread + k.firstWeight * (y0 - m) + e + x + pm + q;

    return softClip27 (sum / k.loss);
}

// ladderStepLow's coefficients.
template <bool diode, int n>
LadderCoefficients lowCoefficients (float a, float cutoffHz, float resonance, float drive) noexcept
{
    constexpr float b = static_cast<float> (n) / 4.0f;
    LadderCoefficients k;
    k.a = a;
    k.f = std::clamp (resonance, 0.0f, diode ? 0.92f : 0.96f);
    k.drv = std::clamp (drive, 0.0f, 1.0f);
    const float f = k.f, drv = k.drv;
    k.feedbackGain = 0.24f * a + 0.1f;
    k.pullDrive = kneeDrive (drv);
    k.feedback = diode ? 1.92f * b + 2.18f : 2.08f * b + 2.42f;
    k.inputClipGain = kneeDrive (drv * (diode ? 0.92f : 0.74f) + 0.16f * f);
    for (int i = 0; i < n; ++i)
        k.stageKnee[i] = kneeDrive (0.045f * f + drv * (diode ? 0.38f : 0.28f) + 0.018f * static_cast<float> (i));
    k.detail = (0.024f * b + 0.036f + 0.038f * drv) * f;
    k.opening = diode ? 1.0f : dryOpening (cutoffHz, 0.045f);
    k.outputGain = std::clamp (1.02f - 0.05f * f + 0.04f * drv, 0.72f, 1.18f);
    k.dry = (1.0f - b) * 0.026f;
    k.mainWeight = 0.18f * f + 1.06f;
    k.outputKnee = kneeDrive (0.34f * drv + 0.16f * f);
    return k;
}

// One sub-step at quality 0 (the equations of ladderStepLow).
template <bool diode, int n>
float stepLow (LadderState& state, float input, const LadderCoefficients& k) noexcept
{
    constexpr std::size_t last = n - 1;
    constexpr std::size_t beforeLast = n >= 2 ? n - 2 : 0;
    const float f = k.f, a = k.a;
    float* y = state.stage;

    const float l = y[last];
    const float p = y[beforeLast];
    const float h = (l - p) * k.feedbackGain;
    const float pf = std::clamp (k.pullDrive * (h + l), -3.2f, 3.2f);

    const float in = (0.22f * f * h + input - diodeKnee (pf) * f * k.feedback) * k.inputClipGain;
    float j = diodeKnee (in);

    for (std::size_t i = 0; i <= last; ++i)
    {
        const float stageK = y[i];
        const float v = std::clamp ((stageK * (diode ? 0.1f : 0.045f) + j) * k.stageKnee[i], -3.2f, 3.2f);
        j = softLimit3 (stageK + a * (diodeKnee (v) - stageK));
        y[i] = j;
    }

    const float m = y[last];
    const float sj = y[beforeLast];
    const float detail = k.detail * ((n > 1 ? y[1] : y[0]) - m);
    const float dry = n <= 3 ? k.dry * input * k.opening : 0.0f;
    const float t = (k.mainWeight * m + (sj - m) * (diode ? 0.46f : 0.42f) * f + detail + dry) * k.outputGain * k.outputKnee;
    return diodeKnee (t);
}

// The oversampled sub-step loop for one voicing, stage count and quality tier.
template <bool diode, int n, bool low>
float runCascade (LadderState& state, float previous, float input, float a, float cutoffHz, float resonance,
                  float drive, int count) noexcept
{
    const LadderCoefficients k = low ? lowCoefficients<diode, n> (a, cutoffHz, resonance, drive)
                                     : stepCoefficients<diode, n> (a, cutoffHz, resonance, drive);
    float sum = 0.0f;
    float lastOut = 0.0f;
    const float invCount = 1.0f / static_cast<float> (count);
    for (int i = 1; i <= count; ++i)
    {
        const float x = previous + (input - previous) * (static_cast<float> (i) * invCount);
        lastOut = low ? stepLow<diode, n> (state, x, k) : step<diode, n> (state, x, k);
        if (! stagesFinite (state))
        {
            clearKernelState (state);
            lastOut = 0.0f;
        }
        sum += lastOut;
    }
    return ladderMeanWeight * sum * invCount + (1.0f - ladderMeanWeight) * lastOut;
}

using CascadeRun = float (*) (LadderState&, float, float, float, float, float, float, int) noexcept;

template <bool diode, bool low>
constexpr std::array<CascadeRun, 4> cascadeRunsByStages { &runCascade<diode, 1, low>, &runCascade<diode, 2, low>,
                                                          &runCascade<diode, 3, low>, &runCascade<diode, 4, low> };

CascadeRun cascadeRun (bool diode, int stageCount, bool low) noexcept
{
    const auto stages = static_cast<std::size_t> (clampStages (stageCount) - 1);
    if (diode)
        return low ? cascadeRunsByStages<true, true>[stages] : cascadeRunsByStages<true, false>[stages];
    return low ? cascadeRunsByStages<false, true>[stages] : cascadeRunsByStages<false, false>[stages];
}

template <bool diode, int n>
float singleStep (LadderState& state, float input, float a, float cutoffHz, float resonance, float drive, bool low) noexcept
{
    return low ? stepLow<diode, n> (state, input, lowCoefficients<diode, n> (a, cutoffHz, resonance, drive))
               : step<diode, n> (state, input, stepCoefficients<diode, n> (a, cutoffHz, resonance, drive));
}

float singleStep (LadderState& state, float input, float a, float cutoffHz, float resonance, float drive,
                  int voicingFlag, int stageCount, bool low) noexcept
{
    const bool diode = voicingFlag != 0;
    switch (clampStages (stageCount))
    {
        case 1:  return diode ? singleStep<true, 1> (state, input, a, cutoffHz, resonance, drive, low)
                              : singleStep<false, 1> (state, input, a, cutoffHz, resonance, drive, low);
        case 2:  return diode ? singleStep<true, 2> (state, input, a, cutoffHz, resonance, drive, low)
                              : singleStep<false, 2> (state, input, a, cutoffHz, resonance, drive, low);
        case 3:  return diode ? singleStep<true, 3> (state, input, a, cutoffHz, resonance, drive, low)
                              : singleStep<false, 3> (state, input, a, cutoffHz, resonance, drive, low);
        default: return diode ? singleStep<true, 4> (state, input, a, cutoffHz, resonance, drive, low)
                              : singleStep<false, 4> (state, input, a, cutoffHz, resonance, drive, low);
    }
}
} // namespace

float ladderStep (LadderState& state, float input, float a, float cutoffHz, float resonance, float drive,
                  int voicingFlag, int stageCount) noexcept
{
    return singleStep (state, input, a, cutoffHz, resonance, drive, voicingFlag, stageCount, false);
}

float ladderStepLow (LadderState& state, float input, float a, float cutoffHz, float resonance, float drive,
                     int voicingFlag, int stageCount) noexcept
{
    return singleStep (state, input, a, cutoffHz, resonance, drive, voicingFlag, stageCount, true);
}

float ladderCascade (LadderState& state, float input, float cutoffHz, float resonance, float drive,
                     double sampleRate, int voicingFlag, int stageCount, int quality, OversamplingRule rule) noexcept
{
    // The stage limiters would turn a non-finite input into a zero-input step; start over instead.
    if (! std::isfinite (input))
    {
        clearKernelState (state);
        return 0.0f;
    }
    const float previous = std::isfinite (state.previousInput) ? state.previousInput : 0.0f;
    state.previousInput = input;

    const int n = filterOversamplingFactor (resonance, drive, quality, rule);
    const float rate = static_cast<float> (n * sampleRate);
    const float c = std::clamp (cutoffHz, 20.0f, std::min (0.4f * rate, 19000.0f));
    const float t = fastTan (std::numbers::pi_v<float> * std::clamp (c / rate, 0.0001f, 0.32f));
    const float a = std::clamp (t / (1.0f + t), 0.001f, 0.76f);

    // The voicing, stage count and quality tier are fixed for the whole sample: pick the loop once.
    const float out = cascadeRun (voicingFlag != 0, stageCount, quality < 1) (state, previous, input, a, c, resonance, drive, n);
    return softClip27 (out); // softClip27 maps a non-finite value to 0
}
} // namespace rsq::dsp
