/*
 * Runs the MG and diode ladder cascades one sample at a time. Each call checks the input with
 * takeInput and gets its coefficients from ladderSetUp, which works out the settings part and the
 * cutoff part only when their keys change. It then picks one runCascade instantiation for the
 * voicing, stage count and quality tier. runCascade interpolates from the previous input to this
 * one over `count` sub-steps, runs step (quality 1..2) or stepLow (quality 0) on each, and blends
 * the mean of the sub-step outputs with the last one. The stereo path runs both channels as lanes
 * of one loop when their sub-step counts agree. ladderStep and ladderStepLow build the
 * coefficients afresh for a lone sub-step.
 */
#include "dsp/filters/LadderCascade.h"

#include "dsp/filters/FilterFastMath.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/SoftLimits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

namespace rsq::dsp
{
namespace
{
    // Share of the sub-step mean in the cascade's output; the last sub-step's output takes the
    // remaining 0.72. For example, with two sub-steps giving 0.4 and 0.6, the mean is 0.5 and the
    // output is 0.28·0.5 + 0.72·0.6 = 0.572.
    constexpr float ladderMeanWeight = 0.28f;

    // Per-voicing constants of ladderStep (flag 0: MG, flag 1: diode).
    struct LadderVoicing
    {
        // Upper bound of the clamped resonance f at quality 1..2; quality 0 takes its bounds from
        // lowCoefficients instead.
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
        // The smoothstep's argument runs from 0 at 85 Hz to 1 at 1100 Hz; the floor (0.06 at
        // quality 1..2, 0.045 at quality 0) sets the opening at the bottom of that ramp.
        return floor + (1.0f - floor) * smoothstepUnit ((cutoffHz - 85.0f) / 1015.0f);
    }

    // v / (1 + 0.26 |v|) after the ±3.2 window: the diode knee of the quality-0 ladder.
    float diodeKnee (float v) noexcept
    {
        // With the ±3.2 window the knee's output stays within ±3.2 / (1 + 0.832), about ±1.75, so
        // even a huge feedback pick-up or stage input stays bounded.
        const float c = std::clamp (v, -3.2f, 3.2f);
        return c / (1.0f + 0.26f * std::abs (c));
    }

    // Checks all four slots whatever the stage count, so a non-finite value in any slot counts as
    // a blown-up state.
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
// Maps its argument, clamped to 0..1, onto a knee drive of 1..1.34; for example 0.5 gives 1.17.
float kneeDrive (float v) noexcept { return 1.0f + 0.34f * std::clamp (v, 0.0f, 1.0f); }

// ladderStep's coefficients that follow from the resonance and drive alone.
template <bool diode, int n>
void stepCoefficients (LadderCoefficients& k, float resonance, float drive) noexcept
{
    // Row 0 holds the MG constants and row 1 the diode constants.
    const auto& v = ladderVoicings[diode ? 1 : 0];
    // b is the stage count over four, 0.25..1. For example, MG with four stages gets feedback
    // 2.24·1 + 2.58 = 4.82, and with one stage it gets 0.56 + 2.58 = 3.14.
    constexpr float b = static_cast<float> (n) / 4.0f;
    k.f = std::clamp (resonance, 0.0f, v.resonanceMax);
    k.drv = std::clamp (drive, 0.0f, 1.0f);
    const float f = k.f, drv = k.drv;
    k.feedback = v.feedbackPerStage * b + v.feedbackBase;
    // The cap of 0.62 is not reached at quality 1..2: at four MG stages and the largest f,
    // (0.48)(0.985) is about 0.47.
    k.feedbackMix = std::clamp ((0.14f * b + 0.34f) * f, 0.0f, 0.62f);
    if constexpr (diode)
    {
        k.inputClipGain = 1.0f + 0.85f * (0.1f * f + 1.08f * drv);
        k.stageClipGain = 1.0f + 0.85f * (0.96f * drv + 0.05f * f);
    }
    else
    {
        // The MG clips' shapes are built here once per settings change, not in every sub-step.
        k.inputClip = offsetClipShape (1.04f * drv + 0.06f * f, 0.5f * f + 0.4f);
        for (int i = 0; i < n; ++i)
            k.stageClip[i] = offsetClipShape (0.86f * drv + 0.035f * f, 0.025f * static_cast<float> (i) + 0.2f);
    }
    // Each stage leans a little more on its own value the further down the chain it sits; for
    // example, MG stage 3 gets 0.01125·3 + 0.055 = 0.08875.
    for (int i = 0; i < n; ++i)
        k.stageSelf[i] = v.stageSelfPerStage * static_cast<float> (i) + v.stageSelf;
    k.leak = 0.016f * f * drv;
    k.detail = 0.03f * b + 0.052f + v.detailDrive * drv;
    // At four stages b is 1, so the dry weight is zero; step also skips the dry term entirely when
    // n is 4.
    k.dry = (1.0f - b) * 0.035f;
    // Only a single stage gets these terms; the other stage counts leave singleFeedback and
    // singleClip at their defaults.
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
    // For example, MG with f = 0.5 and drv = 0.5 gives 0.25·0.038 + 1 + 0.09 = 1.0995, the divisor
    // of the output sum.
    k.loss = f * f * v.resonanceLoss + 1.0f + drv * v.driveLoss;
}

// ladderStep's coefficients that follow from the one-pole coefficient and the limited cutoff.
template <bool diode>
void stepCutoffCoefficients (LadderCoefficients& k, float a, float cutoffHz) noexcept
{
    k.a = a;
    k.feedbackGain = ladderVoicings[diode ? 1 : 0].feedbackSlope * a + 0.14f;
    // The diode voicing always passes its dry term at full opening.
    k.opening = diode ? 1.0f : dryOpening (cutoffHz, 0.06f);
}

// Per lane (channel) of a ladder run: its state and its coefficients. The steps below work through
// their lanes statement by statement, so two channels' long chains of divisions overlap in the CPU
// instead of running one after the other; each lane computes exactly what a lone step would.
template <std::size_t lanes>
struct LadderLanes
{
    // The lanes point at states and coefficients owned by the caller; a step writes the new stage
    // values through these pointers.
    std::array<LadderState*, lanes> state;
    std::array<const LadderCoefficients*, lanes> k;
};

template <std::size_t lanes>
using LaneValues = std::array<float, lanes>;

// One sub-step at quality 1..2 (the equations of ladderStep).
template <bool diode, int n, std::size_t lanes>
LaneValues<lanes> step (const LadderLanes<lanes>& ln, const LaneValues<lanes>& input) noexcept
{
    const auto& v = ladderVoicings[diode ? 1 : 0];
    constexpr std::size_t last = n - 1;
    // With one stage both indices are 0, so the stage-to-stage terms g and d come out zero.
    constexpr std::size_t beforeLast = n >= 2 ? n - 2 : 0;
    LaneValues<lanes> l, g, j;

    // The feedback is picked up from the stages as the previous sub-step left them, before any
    // stage of this sub-step is updated.
    for (std::size_t c = 0; c < lanes; ++c)
    {
        const LadderCoefficients& k = *ln.k[c];
        const float* y = ln.state[c]->stage;
        l[c] = y[last];
        g[c] = k.feedbackGain * (l[c] - y[beforeLast]);
        const float h = softLimit3 (g[c] + l[c]);
        // The saturated pick-up, scaled by f and the feedback factor, is subtracted from the
        // input, and the last-stage slope g is added back by feedbackMix.
        const float in = input[c] - h * k.f * k.feedback + g[c] * k.feedbackMix;
        j[c] = diode ? asymmetricSoftClipGained (in, k.inputClipGain) : driveSoftClipOffset (in, k.inputClip);
    }

    // The stage loop sits outside the lane loop: stage i feeds on the output stage i-1 just
    // produced, a serial chain within a lane, while the lanes stay independent of each other.
    for (std::size_t i = 0; i <= last; ++i)
        for (std::size_t c = 0; c < lanes; ++c)
        {
            const LadderCoefficients& k = *ln.k[c];
            float& stage = ln.state[c]->stage[i];
            const float stageK = stage;
            const float stageIn = k.stageSelf[i] * stageK + j[c];
            const float s = diode ? asymmetricSoftClipGained (stageIn, k.stageClipGain)
                                  : driveSoftClipOffset (stageIn, k.stageClip[i]);
            // A one-pole move of the stage toward its clipped input s, plus a leak toward the last
            // stage's old value, all limited by softLimit3.
            j[c] = softLimit3 (stageK + k.a * (s + k.leak * (l[c] - stageK) - stageK));
            stage = j[c];
        }

    LaneValues<lanes> out;
    // This reads the stages after this sub-step's update.
    for (std::size_t c = 0; c < lanes; ++c)
    {
        const LadderCoefficients& k = *ln.k[c];
        const float f = k.f;
        const float* y = ln.state[c]->stage;
        const float m = y[last];
        const float d = y[beforeLast] - m;
        const float y0 = y[0];
        // With more than one stage, u is the difference between the second and the last stage; a
        // single stage uses stage 0 itself, so u comes out zero there.
        const float u = f * ((n == 1 ? y[0] : y[1]) - m);
        const float e = k.detail * u;
        const float x = n <= 3 ? k.dry * input[c] * k.opening : 0.0f;

        float q = 0.0f;
        float pm = 0.0f;
        if constexpr (n == 1)
        {
            // A single stage has no stage-to-stage difference; these terms carry its resonance instead.
            q = driveSoftClipOffset ((m - input[c]) * f * v.singleStageMix + k.singleFeedback * g[c], k.singleClip);
            pm = m * f * v.singleStagePole;
        }
        const float spread = d * f * v.spreadGain;

        float sum;
        if constexpr (diode)
            sum = k.mainWeight * m + k.spreadWeight * d + spread + e + x + pm + q;
        else
            sum = k.spreadWeight * d + k.mainWeight * m + spread + k.firstWeight * (y0 - m) + e + x + pm + q;

        // The weighted sum is scaled down by the resonance and drive loss before the final soft
        // clip.
        out[c] = softClip27 (sum / k.loss);
    }
    return out;
}

// ladderStepLow's coefficients that follow from the resonance and drive alone.
template <bool diode, int n>
void lowCoefficients (LadderCoefficients& k, float resonance, float drive) noexcept
{
    constexpr float b = static_cast<float> (n) / 4.0f;
    // Quality 0 caps the resonance lower than quality 1..2 does: 0.92 for the diode and 0.96 for
    // MG.
    k.f = std::clamp (resonance, 0.0f, diode ? 0.92f : 0.96f);
    k.drv = std::clamp (drive, 0.0f, 1.0f);
    const float f = k.f, drv = k.drv;
    k.pullDrive = kneeDrive (drv);
    // For example, MG with four stages gets 2.08 + 2.42 = 4.5.
    k.feedback = diode ? 1.92f * b + 2.18f : 2.08f * b + 2.42f;
    k.inputClipGain = kneeDrive (drv * (diode ? 0.92f : 0.74f) + 0.16f * f);
    for (int i = 0; i < n; ++i)
        k.stageKnee[i] = kneeDrive (0.045f * f + drv * (diode ? 0.38f : 0.28f) + 0.018f * static_cast<float> (i));
    k.detail = (0.024f * b + 0.036f + 0.038f * drv) * f;
    // For example, f = 0.96 and drv = 1 give 1.02 − 0.048 + 0.04 = 1.012, well inside the
    // 0.72..1.18 window.
    k.outputGain = std::clamp (1.02f - 0.05f * f + 0.04f * drv, 0.72f, 1.18f);
    k.dry = (1.0f - b) * 0.026f;
    k.mainWeight = 0.18f * f + 1.06f;
    k.outputKnee = kneeDrive (0.34f * drv + 0.16f * f);
}

// ladderStepLow's coefficients that follow from the one-pole coefficient and the limited cutoff.
template <bool diode>
void lowCutoffCoefficients (LadderCoefficients& k, float a, float cutoffHz) noexcept
{
    k.a = a;
    k.feedbackGain = 0.24f * a + 0.1f;
    k.opening = diode ? 1.0f : dryOpening (cutoffHz, 0.045f);
}

using SettingsCoefficients = void (*) (LadderCoefficients&, float, float) noexcept;
using CutoffCoefficients = void (*) (LadderCoefficients&, float, float) noexcept;

// One entry per stage count 1..4, indexed by stage count minus one; the low flag chooses the
// quality-0 or the quality-1..2 setter.
template <bool diode, bool low>
constexpr std::array<SettingsCoefficients, 4> settingsCoefficientsByStages {
    low ? &lowCoefficients<diode, 1> : &stepCoefficients<diode, 1>, low ? &lowCoefficients<diode, 2> : &stepCoefficients<diode, 2>,
    low ? &lowCoefficients<diode, 3> : &stepCoefficients<diode, 3>, low ? &lowCoefficients<diode, 4> : &stepCoefficients<diode, 4>
};

SettingsCoefficients settingsCoefficients (bool diode, int stageCount, bool low) noexcept
{
    // Stage counts outside 1..4 are clamped first, so 0 uses the one-stage entry and 7 uses the
    // four-stage entry.
    const auto stages = static_cast<std::size_t> (clampStages (stageCount) - 1);
    if (diode)
        return low ? settingsCoefficientsByStages<true, true>[stages] : settingsCoefficientsByStages<true, false>[stages];
    return low ? settingsCoefficientsByStages<false, true>[stages] : settingsCoefficientsByStages<false, false>[stages];
}

// The cutoff part does not depend on the stage count, so only the voicing and quality tier pick
// it.
CutoffCoefficients cutoffCoefficients (bool diode, bool low) noexcept
{
    if (diode)
        return low ? &lowCutoffCoefficients<true> : &stepCutoffCoefficients<true>;
    return low ? &lowCutoffCoefficients<false> : &stepCutoffCoefficients<false>;
}

// One sub-step at quality 0 (the equations of ladderStepLow).
template <bool diode, int n, std::size_t lanes>
LaneValues<lanes> stepLow (const LadderLanes<lanes>& ln, const LaneValues<lanes>& input) noexcept
{
    constexpr std::size_t last = n - 1;
    constexpr std::size_t beforeLast = n >= 2 ? n - 2 : 0;
    LaneValues<lanes> j;

    for (std::size_t c = 0; c < lanes; ++c)
    {
        const LadderCoefficients& k = *ln.k[c];
        const float f = k.f;
        const float* y = ln.state[c]->stage;
        const float l = y[last];
        const float h = (l - y[beforeLast]) * k.feedbackGain;
        // The pick-up is the last stage plus its slope, scaled by the knee drive and windowed
        // before the knee.
        const float pf = std::clamp (k.pullDrive * (h + l), -3.2f, 3.2f);
        // The input gets a small slope term and loses the kneed, resonance-scaled feedback; the
        // result is then pre-gained into the input knee.
        const float in = (0.22f * f * h + input[c] - diodeKnee (pf) * f * k.feedback) * k.inputClipGain;
        j[c] = diodeKnee (in);
    }

    for (std::size_t i = 0; i <= last; ++i)
        for (std::size_t c = 0; c < lanes; ++c)
        {
            const LadderCoefficients& k = *ln.k[c];
            float& stage = ln.state[c]->stage[i];
            const float stageK = stage;
            // Each stage's input is its own value, weighted 0.1 for the diode and 0.045 for MG,
            // plus the previous stage's output, driven into the knee.
            const float v = std::clamp ((stageK * (diode ? 0.1f : 0.045f) + j[c]) * k.stageKnee[i], -3.2f, 3.2f);
            j[c] = softLimit3 (stageK + k.a * (diodeKnee (v) - stageK));
            stage = j[c];
        }

    LaneValues<lanes> out;
    for (std::size_t c = 0; c < lanes; ++c)
    {
        const LadderCoefficients& k = *ln.k[c];
        const float f = k.f;
        const float* y = ln.state[c]->stage;
        const float m = y[last];
        const float sj = y[beforeLast];
        const float detail = k.detail * ((n > 1 ? y[1] : y[0]) - m);
        const float dry = n <= 3 ? k.dry * input[c] * k.opening : 0.0f;
        // The last stage, the resonance-weighted difference to the stage before it, the detail
        // term and the dry feed are summed, then scaled by the output gain and knee drive.
        const float t = (k.mainWeight * m + (sj - m) * (diode ? 0.46f : 0.42f) * f + detail + dry) * k.outputGain * k.outputKnee;
        out[c] = diodeKnee (t);
    }
    return out;
}

// What the cascade hands each lane's sub-step loop: its state and coefficients, and the sample's
// interpolation ends.
template <std::size_t lanes>
struct CascadeLanes
{
    LadderLanes<lanes> ln;
    // previous is the last sample's input and input this sample's; the sub-steps walk from one to
    // the other.
    LaneValues<lanes> previous, input;
};

// The oversampled sub-step loop for one voicing, stage count and quality tier; every lane runs
// `count` sub-steps.
template <bool diode, int n, bool low, std::size_t lanes>
LaneValues<lanes> runCascade (const CascadeLanes<lanes>& run, int count) noexcept
{
    const LadderLanes<lanes>& ln = run.ln;
    LaneValues<lanes> sum {}, lastOut {}, x;
    // count comes from the set-up and is at least one, since a dead stereo lane keeps its default
    // of 1.
    const float invCount = 1.0f / static_cast<float> (count);
    for (int i = 1; i <= count; ++i)
    {
        for (std::size_t c = 0; c < lanes; ++c)
            x[c] = run.previous[c] + (run.input[c] - run.previous[c]) * (static_cast<float> (i) * invCount);
        lastOut = low ? stepLow<diode, n, lanes> (ln, x) : step<diode, n, lanes> (ln, x);
        for (std::size_t c = 0; c < lanes; ++c)
        {
            // A non-finite stage clears the whole state, previous input included, and the sub-step
            // adds nothing; the later sub-steps of this sample carry on from zero.
            if (! stagesFinite (*ln.state[c]))
            {
                clearKernelState (*ln.state[c]);
                lastOut[c] = 0.0f;
            }
            sum[c] += lastOut[c];
        }
    }
    LaneValues<lanes> out;
    for (std::size_t c = 0; c < lanes; ++c)
        out[c] = ladderMeanWeight * sum[c] * invCount + (1.0f - ladderMeanWeight) * lastOut[c];
    return out;
}

template <std::size_t lanes>
using CascadeRun = LaneValues<lanes> (*) (const CascadeLanes<lanes>&, int) noexcept;

// All sixteen loops, one per voicing, quality tier, lane count and stage count, are instantiated
// here, so the per-sample choice is a table lookup.
template <bool diode, bool low, std::size_t lanes>
constexpr std::array<CascadeRun<lanes>, 4> cascadeRunsByStages { &runCascade<diode, 1, low, lanes>, &runCascade<diode, 2, low, lanes>,
                                                                 &runCascade<diode, 3, low, lanes>, &runCascade<diode, 4, low, lanes> };

template <std::size_t lanes>
CascadeRun<lanes> cascadeRun (bool diode, int stageCount, bool low) noexcept
{
    const auto stages = static_cast<std::size_t> (clampStages (stageCount) - 1);
    if (diode)
        return low ? cascadeRunsByStages<true, true, lanes>[stages] : cascadeRunsByStages<true, false, lanes>[stages];
    return low ? cascadeRunsByStages<false, true, lanes>[stages] : cascadeRunsByStages<false, false, lanes>[stages];
}

template <bool diode, int n>
float singleStep (LadderState& state, const LadderCoefficients& k, float input, bool low) noexcept
{
    const LadderLanes<1> ln { { &state }, { &k } };
    return low ? stepLow<diode, n, 1> (ln, { input })[0] : step<diode, n, 1> (ln, { input })[0];
}

// Builds the coefficients afresh on every call with no cache; the settings and cutoff setters
// write separate fields of k.
float singleStep (LadderState& state, float input, float a, float cutoffHz, float resonance, float drive,
                  int voicingFlag, int stageCount, bool low) noexcept
{
    const bool diode = voicingFlag != 0;
    LadderCoefficients k;
    settingsCoefficients (diode, stageCount, low) (k, resonance, drive);
    cutoffCoefficients (diode, low) (k, a, cutoffHz);
    switch (clampStages (stageCount))
    {
        case 1:  return diode ? singleStep<true, 1> (state, k, input, low) : singleStep<false, 1> (state, k, input, low);
        case 2:  return diode ? singleStep<true, 2> (state, k, input, low) : singleStep<false, 2> (state, k, input, low);
        case 3:  return diode ? singleStep<true, 3> (state, k, input, low) : singleStep<false, 3> (state, k, input, low);
        default: return diode ? singleStep<true, 4> (state, k, input, low) : singleStep<false, 4> (state, k, input, low);
    }
}

// Keys compare as bit patterns, so +0 and −0 count as different values, and a value hits the cache
// only when its bits match exactly.
std::uint32_t bitsOf (float v) noexcept { return std::bit_cast<std::uint32_t> (v); }

// The per-sample start of one channel: false (and a cleared state) for a non-finite input, else the
// interpolation's start taken and the input kept for the next sample.
bool takeInput (LadderState& state, float input, float& previous) noexcept
{
    // The stage limiters would turn a non-finite input into a zero-input step; start over instead.
    if (! std::isfinite (input))
    {
        clearKernelState (state);
        return false;
    }
    // A non-finite stored input would poison every interpolated sub-step, so the interpolation
    // starts from 0 instead.
    previous = std::isfinite (state.previousInput) ? state.previousInput : 0.0f;
    state.previousInput = input;
    return true;
}
} // namespace

void setUpLadderSettings (LadderCoefficientCache& cache, float resonance, float drive, double sampleRate, int voicingFlag,
                          int stageCount, int quality, OversamplingRule rule) noexcept
{
    cache.valid = true;
    cache.resonance = bitsOf (resonance);
    cache.drive = bitsOf (drive);
    cache.sampleRate = sampleRate;
    cache.voicingFlag = voicingFlag;
    cache.stageCount = stageCount;
    cache.quality = quality;
    cache.rule = rule;
    // The cutoff part depends on the sub-step count through the oversampled rate, so any settings
    // change forces it to be worked out again.
    cache.cutoffValid = false;
    cache.count = filterOversamplingFactor (resonance, drive, quality, rule);
    // Quality below 1 selects the quality-0 coefficients, matching the low flag that ladderCascade
    // uses to pick the loop.
    settingsCoefficients (voicingFlag != 0, stageCount, quality < 1) (cache.k, resonance, drive);
}

void setUpLadderCutoff (LadderCoefficientCache& cache, float cutoffHz) noexcept
{
    cache.cutoffValid = true;
    cache.cutoffHz = bitsOf (cutoffHz);
    // The one-pole coefficient and the cutoff follow the oversampled rate.
    const float rate = static_cast<float> (cache.count * cache.sampleRate);
    cache.cutoff = std::clamp (cutoffHz, 20.0f, std::min (0.4f * rate, 19000.0f));
    // For example, 1000 Hz at 96000 gives a ratio of about 0.0104, t ≈ tan(0.0327) ≈ 0.0327, and a
    // ≈ 0.0317.
    const float t = fastTan (std::numbers::pi_v<float> * std::clamp (cache.cutoff / rate, 0.0001f, 0.32f));
    const float a = std::clamp (t / (1.0f + t), 0.001f, 0.76f);
    cutoffCoefficients (cache.voicingFlag != 0, cache.quality < 1) (cache.k, a, cache.cutoff);
}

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

float ladderCascade (LadderState& state, LadderCoefficientCache& cache, float input, float cutoffHz, float resonance,
                     float drive, double sampleRate, int voicingFlag, int stageCount, int quality,
                     OversamplingRule rule) noexcept
{
    // The coefficient pointer stays empty until ladderSetUp has run; a non-finite input returns
    // before it is ever needed.
    CascadeLanes<1> run { { { &state }, {} }, {}, { input } };
    if (! takeInput (state, input, run.previous[0]))
        return 0.0f;
    const LadderCoefficientCache& setUp
        = ladderSetUp (cache, cutoffHz, resonance, drive, sampleRate, voicingFlag, stageCount, quality, rule);
    run.ln.k[0] = &setUp.k;
    // The voicing, stage count and quality tier are fixed for the whole sample: pick the loop once.
    const float out = cascadeRun<1> (voicingFlag != 0, stageCount, quality < 1) (run, setUp.count)[0];
    return softClip27 (out); // softClip27 maps a non-finite value to 0
}

float ladderCascade (LadderState& state, float input, float cutoffHz, float resonance, float drive,
                     double sampleRate, int voicingFlag, int stageCount, int quality, OversamplingRule rule) noexcept
{
    // A fresh cache fails every key comparison, so this overload works out the full set-up on
    // every call.
    LadderCoefficientCache fresh;
    return ladderCascade (state, fresh, input, cutoffHz, resonance, drive, sampleRate, voicingFlag, stageCount, quality,
                          rule);
}

std::array<float, 2> ladderCascadeStereo (std::array<LadderState*, 2> states, std::array<LadderCoefficientCache*, 2> caches,
                                          std::array<float, 2> input, std::array<float, 2> cutoffHz,
                                          std::array<float, 2> resonance, std::array<float, 2> drive, double sampleRate,
                                          int voicingFlag, int stageCount, int quality, OversamplingRule rule) noexcept
{
    CascadeLanes<2> run { { states, {} }, {}, input };
    // A dead lane keeps a count of 1 and null coefficients; it is never run.
    std::array<int, 2> count { 1, 1 };
    std::array<bool, 2> live {};
    for (std::size_t c = 0; c < 2; ++c)
    {
        live[c] = takeInput (*states[c], input[c], run.previous[c]);
        if (live[c])
        {
            const LadderCoefficientCache& setUp = ladderSetUp (*caches[c], cutoffHz[c], resonance[c], drive[c], sampleRate,
                                                               voicingFlag, stageCount, quality, rule);
            run.ln.k[c] = &setUp.k;
            count[c] = setUp.count;
        }
    }

    const bool low = quality < 1;
    const bool diode = voicingFlag != 0;
    std::array<float, 2> out {};
    // Both lanes run side by side only when both inputs are finite and they need the same number
    // of sub-steps.
    if (live[0] && live[1] && count[0] == count[1])
    {
        out = cascadeRun<2> (diode, stageCount, low) (run, count[0]);
    }
    else
    {
        // The channels disagree on the sub-step count (or one input was not finite): one at a time.
        for (std::size_t c = 0; c < 2; ++c)
            if (live[c])
            {
                // A one-lane run built from this channel's state, coefficients and interpolation
                // ends.
                const CascadeLanes<1> lane { { { states[c] }, { run.ln.k[c] } }, { run.previous[c] }, { input[c] } };
                out[c] = cascadeRun<1> (diode, stageCount, low) (lane, count[c])[0];
            }
    }
    for (std::size_t c = 0; c < 2; ++c)
        out[c] = live[c] ? softClip27 (out[c]) : 0.0f;
    return out;
}

std::array<float, 2> ladderCascadeStereo (std::array<LadderState*, 2> states, std::array<float, 2> input,
                                          std::array<float, 2> cutoffHz, std::array<float, 2> resonance,
                                          std::array<float, 2> drive, double sampleRate, int voicingFlag,
                                          int stageCount, int quality, OversamplingRule rule) noexcept
{
    // Fresh caches, so both channels work out their full set-up on every call.
    std::array<LadderCoefficientCache, 2> fresh;
    return ladderCascadeStereo (states, { &fresh[0], &fresh[1] }, input, cutoffHz, resonance, drive, sampleRate,
                                voicingFlag, stageCount, quality, rule);
}
} // namespace rsq::dsp
