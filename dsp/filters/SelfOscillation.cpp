/*
 * Decides which filter kernels and models can ring on their own, and builds the quiet sine that
 * keeps such a loop going. A row table, searched by findRow, supplies each ringing model's gate
 * threshold, seed scale, frequency ratio and amplitude. A caller either asks for one exciter
 * sample at a time or builds an ExciterShape once with exciterModel and setExciterControls and
 * feeds it to the inline per-sample form. The caller owns each channel's phase and gate, and each
 * call carries them forward.
 */
#include "dsp/filters/SelfOscillation.h"

#include "dsp/filters/FilterModels.h"
#include "dsp/filters/FilterSoftClips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace rsq::dsp
{
namespace
{
    struct SelfOscillationRow
    {
        // Compared with the caller's kernel; findRow returns the first row whose kernel matches
        // and whose model is -1 or equal to the caller's model.
        int32_t kernel;
        int model;              // -1: any model of the kernel
        float gateThreshold;    // effective resonance at which the exciter starts to open
        // Multiplies the resonance-and-drive curve in selfOscillationSeed, so it is the seed's
        // ceiling for this row.
        float seedScale;
        float exciterRatio;     // exciter frequency over the cutoff
        // Copied unchanged into ExciterShape::amplitude.
        float exciterAmplitude;
    };

    // The 24-pole ladder's seed; the 12- and 18-pole rows take 0.48 and 0.72 of it.
    constexpr float mgSeed = 0.0046f;

    // clang-format off
    constexpr std::array<SelfOscillationRow, 10> rows { {
        // kernel                      model                             gate    seed            ratio  amplitude
        { FilterKernel::mgLadder,     FilterModelCode::mgLadder12,      0.885f, mgSeed * 0.48f, 1.0f,  0.022f },
        { FilterKernel::mgLadder,     FilterModelCode::mgLadder18,      0.885f, mgSeed * 0.72f, 1.0f,  0.022f },
        { FilterKernel::mgLadder,     FilterModelCode::mgLadder24,      0.885f, mgSeed,         1.0f,  0.03f  },
        { FilterKernel::diodeSvf24,   -1,                               0.875f, 0.0032f,        1.0f,  0.019f },
        { FilterKernel::diodeHp,      FilterModelCode::diodeHp18,       0.875f, 0.0032f,        1.12f, 0.019f },
        { FilterKernel::diodeHp,      FilterModelCode::diodeHp24,       0.875f, 0.0032f,        1.12f, 0.019f },
        { FilterKernel::ms20Lowpass,  -1,                               0.875f, 0.0042f,        1.0f,  0.018f },
        { FilterKernel::ms20Highpass, -1,                               0.875f, 0.0042f,        1.18f, 0.018f },
        { FilterKernel::ms20Bandpass, -1,                               0.875f, 0.0042f,        1.06f, 0.018f },
        { FilterKernel::ms20Peak,     -1,                               0.875f, 0.0042f,        0.92f, 0.018f },
    } };
    // clang-format on

    const SelfOscillationRow* findRow (int32_t kernel, int model) noexcept
    {
        // Row order decides ties, but no kernel here has both a wildcard row and model rows. An MG
        // ladder model other than the three listed matches nothing.
        for (const auto& row : rows)
            if (row.kernel == kernel && (row.model < 0 || row.model == model))
                return &row;
        return nullptr;
    }

    // Resonance at which the gate is fully open for every row.
    constexpr float gateTop = 0.995f;

    // The level the gate moves to: opens above the row's threshold, fully just below the top.
    float gateTarget (const SelfOscillationRow& row, float resonance) noexcept
    {
        // With the ladder's 0.885 threshold the span is 0.11, so resonance 0.94 gives
        // smoothstepUnit(0.5).
        return smoothstepUnit ((resonance - row.gateThreshold) / (gateTop - row.gateThreshold));
    }

    // Time constant of the gate's one-pole, turned into a per-sample step by exciterGateStep.
    constexpr double gateSeconds = 0.018;
} // namespace

bool canSelfOscillate (int32_t kernel, int model) noexcept
{
    // True exactly when some row matches the pair.
    return findRow (kernel, model) != nullptr;
}

float selfOscillationSeed (int32_t kernel, int model, float resonance, float drive) noexcept
{
    // Models with no row get no seed at all.
    const auto* row = findRow (kernel, model);
    if (row == nullptr)
        return 0.0f;
    // smoothstep((r - 0.38) / 0.56) (0.68 + 0.32 drive)
    const float s = smoothstepUnit ((std::clamp (resonance, 0.0f, 1.0f) - 0.38f) / 0.56f)
                  * (0.68f + 0.32f * std::clamp (drive, 0.0f, 1.0f));
    // Example: resonance 0.66 and drive 0.5 give smoothstep(0.5) × 0.84, scaled by 0.0046 for the
    // 24-pole ladder.
    return s * row->seedScale;
}

float exciterGateStep (double sampleRate) noexcept
{
    // The 1 kHz floor keeps the exponent finite for a zero or negative rate.
    const double fs = std::max (sampleRate, 1000.0);
    // At 48 kHz, 0.018 × 48000 = 864 samples, so the step is 1 − exp(−1/864) ≈ 0.001157.
    return static_cast<float> (1.0 - std::exp (-1.0 / (gateSeconds * fs)));
}

float selfOscillationExciter (float& phase, float& gate, int32_t kernel, int model, float cutoffHz,
                              float resonance, float drive, float side, double sampleRate) noexcept
{
    // Pays one exp per sample; callers at a fixed rate should pass a cached step instead.
    return selfOscillationExciter (phase, gate, kernel, model, cutoffHz, resonance, drive, side, sampleRate,
                                   exciterGateStep (sampleRate));
}

float selfOscillationExciter (float& phase, float& gate, int32_t kernel, int model, float cutoffHz,
                              float resonance, float drive, float side, double sampleRate, float gateStep) noexcept
{
    // A gate that is closed and stays closed needs no shape: the common case of a model that cannot
    // ring or a resonance below the threshold.
    const auto* row = findRow (kernel, model);
    // gateTarget uses the same formula and threshold as setExciterControls, so this early exit
    // gives what the inline form would give for a closed gate, without building the shape.
    if (gate < exciterGateFloor && (row == nullptr || gateTarget (*row, resonance) == 0.0f))
    {
        gate = 0.0f;
        return 0.0f;
    }
    // Builds the whole shape anew on every call.
    return selfOscillationExciter (phase, gate, exciterShape (kernel, model, resonance, drive, side, sampleRate), cutoffHz,
                                   gateStep);
}

ExciterShape exciterShape (int32_t kernel, int model, float resonance, float drive, float side, double sampleRate) noexcept
{
    // The rate-and-model part is built first, then the resonance and drive part is filled in on
    // top of it.
    ExciterShape k = exciterModel (kernel, model, side, sampleRate);
    setExciterControls (k, resonance, drive, side);
    return k;
}

ExciterShape exciterModel (int32_t kernel, int model, float side, double sampleRate) noexcept
{
    // A default shape has canRing false and target 0, which the inline form treats as silent.
    ExciterShape k;
    const auto* row = findRow (kernel, model);
    if (row == nullptr)
        return k;
    const double fs = std::max (sampleRate, 1000.0);
    k.canRing = true;
    k.gateThreshold = row->gateThreshold;
    k.ratio = row->exciterRatio;
    // At 48 kHz the exciter can go no higher than 14400 Hz.
    k.topFrequency = static_cast<float> (0.3 * fs);
    k.rate = static_cast<float> (fs);
    // The right channel starts 0.37 of a cycle ahead of the left when its phase has to restart.
    k.startPhase = side > 0.0f ? 0.37f : 0.0f;
    k.amplitude = row->exciterAmplitude;
    return k;
}

void setExciterControls (ExciterShape& k, float resonance, float drive, float side) noexcept
{
    // A shape that cannot ring keeps target 0, so its gate only decays.
    if (! k.canRing)
        return;
    // The clamped r drives spread, gain, clip and level; the target uses the raw resonance.
    const float r = std::clamp (resonance, 0.0f, 1.0f);
    k.target = smoothstepUnit ((resonance - k.gateThreshold) / (gateTop - k.gateThreshold));
    // The two channels' exciters sit a fraction of a percent apart so a stereo pair beats slowly.
    k.spread = 1.0f + side * (0.0016f + 0.0018f * r);
    // Ranges 0.72..0.96 as r goes 0..1; level below ranges 0.82..1.2.
    k.sineGain = 0.24f * r + 0.72f;
    // The clip amount grows with drive and resonance, and its offset takes the channel's sign.
    k.clip = offsetClipShape (0.28f * std::clamp (drive, 0.0f, 1.0f) + 0.18f * r, 0.1f * side);
    k.level = 0.38f * r + 0.82f;
}
} // namespace rsq::dsp
