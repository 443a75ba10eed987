#include "dsp/filters/LadderCascade.h"

#include "dsp/filters/FilterFastMath.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/SoftLimits.h"

#include <algorithm>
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

    float kneeDrive (float v) noexcept { return 1.0f + 0.34f * std::clamp (v, 0.0f, 1.0f); }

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

float ladderStep (LadderState& state, float input, float a, float cutoffHz, float resonance, float drive,
                  int voicingFlag, int stageCount) noexcept
{
    const bool diode = voicingFlag != 0;
    const auto& v = ladderVoicings[diode ? 1 : 0];
    const int n = clampStages (stageCount);
    const auto last = static_cast<std::size_t> (n - 1);
    const auto beforeLast = static_cast<std::size_t> (std::max (n - 2, 0));
    const float b = static_cast<float> (n) / 4.0f;
    const float f = std::clamp (resonance, 0.0f, v.resonanceMax);
    const float drv = std::clamp (drive, 0.0f, 1.0f);
    float* y = state.stage;

    const float l = y[last];
    const float p = y[beforeLast];
    const float g = (v.feedbackSlope * a + 0.14f) * (l - p);
    const float h = softLimit3 (g + l);

    const float k = v.feedbackPerStage * b + v.feedbackBase;
    const float in = input - h * f * k + g * std::clamp ((0.14f * b + 0.34f) * f, 0.0f, 0.62f);
    float j = diode ? asymmetricSoftClip (in, 0.1f * f + 1.08f * drv)
                    : driveSoftClipOffset (in, 1.04f * drv + 0.06f * f, 0.5f * f + 0.4f);

    for (std::size_t i = 0; i <= last; ++i)
    {
        const float stageK = y[i];
        const float fi = static_cast<float> (i);
        const float stageIn = (v.stageSelfPerStage * fi + v.stageSelf) * stageK + j;
        const float s = diode ? asymmetricSoftClip (stageIn, 0.96f * drv + 0.05f * f)
                              : driveSoftClipOffset (stageIn, 0.86f * drv + 0.035f * f, 0.025f * fi + 0.2f);
        j = softLimit3 (stageK + a * (s + 0.016f * f * drv * (l - stageK) - stageK));
        y[i] = j;
    }

    const float m = y[last];
    const float d = y[beforeLast] - m;
    const float y0 = y[0];
    const float u = f * ((n == 1 ? y[0] : y[1]) - m);
    const float e = (0.03f * b + 0.052f + v.detailDrive * drv) * u;
    const float opening = diode ? 1.0f : dryOpening (cutoffHz, 0.06f);
    const float x = n <= 3 ? (1.0f - b) * 0.035f * input * opening : 0.0f;

    float q = 0.0f;
    float pm = 0.0f;
    if (n == 1)
    {
        // A single stage has no stage-to-stage difference; these terms carry its resonance instead.
        q = driveSoftClipOffset ((m - input) * f * v.singleStageMix + (0.2f * f + 0.34f) * g, 0.44f * drv + 0.2f * f,
                                 v.singleStageOffset);
        pm = m * f * v.singleStagePole;
    }
    const float spread = d * f * v.spreadGain;

    float sum;
    if (diode)
        sum = ((0.13f * b + 0.24f) * f + 1.03f) * m + (0.32f * f + 0.3f) * d + spread + e + x + pm + q;
    else
        sum = (0.18f * f + 0.16f + 0.05f * drv) * d + ((0.13f * b + 0.22f) * f + 1.12f) * m + spread
            + (0.082f * drv + 0.058f * f) * (y0 - m) + e + x + pm + q;

    return softClip27 (sum / (f * f * v.resonanceLoss + 1.0f + drv * v.driveLoss));
}

float ladderStepLow (LadderState& state, float input, float a, float cutoffHz, float resonance, float drive,
                     int voicingFlag, int stageCount) noexcept
{
    const bool diode = voicingFlag != 0;
    const int n = clampStages (stageCount);
    const auto last = static_cast<std::size_t> (n - 1);
    const auto beforeLast = static_cast<std::size_t> (std::max (n - 2, 0));
    const float b = static_cast<float> (n) / 4.0f;
    const float f = std::clamp (resonance, 0.0f, diode ? 0.92f : 0.96f);
    const float drv = std::clamp (drive, 0.0f, 1.0f);
    float* y = state.stage;

    const float l = y[last];
    const float p = y[beforeLast];
    const float h = (l - p) * (0.24f * a + 0.1f);
    const float pf = std::clamp (kneeDrive (drv) * (h + l), -3.2f, 3.2f);

    const float k = diode ? 1.92f * b + 2.18f : 2.08f * b + 2.42f;
    const float in = (0.22f * f * h + input - diodeKnee (pf) * f * k) * kneeDrive (drv * (diode ? 0.92f : 0.74f) + 0.16f * f);
    float j = diodeKnee (in);

    for (std::size_t i = 0; i <= last; ++i)
    {
        const float stageK = y[i];
        const float stageDrive = 0.045f * f + drv * (diode ? 0.38f : 0.28f) + 0.018f * static_cast<float> (i);
        const float v = std::clamp ((stageK * (diode ? 0.1f : 0.045f) + j) * kneeDrive (stageDrive), -3.2f, 3.2f);
        j = softLimit3 (stageK + a * (diodeKnee (v) - stageK));
        y[i] = j;
    }

    const float m = y[last];
    const float sj = y[beforeLast];
    const float detail = (0.024f * b + 0.036f + 0.038f * drv) * f * ((n > 1 ? y[1] : y[0]) - m);
    const float opening = diode ? 1.0f : dryOpening (cutoffHz, 0.045f);
    const float gain = std::clamp (1.02f - 0.05f * f + 0.04f * drv, 0.72f, 1.18f);
    const float dry = n <= 3 ? (1.0f - b) * 0.026f * input * opening : 0.0f;
    const float t = ((0.18f * f + 1.06f) * m + (sj - m) * (diode ? 0.46f : 0.42f) * f + detail + dry) * gain
                  * kneeDrive (0.34f * drv + 0.16f * f);
    return diodeKnee (t);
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

    float sum = 0.0f;
    float lastOut = 0.0f;
    const float invCount = 1.0f / static_cast<float> (n);
    for (int i = 1; i <= n; ++i)
    {
        const float x = previous + (input - previous) * (static_cast<float> (i) * invCount);
        lastOut = quality >= 1 ? ladderStep (state, x, a, c, resonance, drive, voicingFlag, stageCount)
                               : ladderStepLow (state, x, a, c, resonance, drive, voicingFlag, stageCount);
        if (! stagesFinite (state))
        {
            clearKernelState (state);
            lastOut = 0.0f;
        }
        sum += lastOut;
    }

    const float out = ladderMeanWeight * sum * invCount + (1.0f - ladderMeanWeight) * lastOut;
    return softClip27 (out); // softClip27 maps a non-finite value to 0
}
} // namespace rsq::dsp
