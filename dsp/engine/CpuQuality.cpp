/*
 * Lowers a parameter snapshot's costliest settings for the CPU quality code, and derives the
 * unison, hold and window sizes that the engine takes from quality and sample rate.
 * limitForCpuQuality clamps the code to 0..2 and copies it into every filter. For Rich it returns
 * at that point; otherwise it picks the Normal or Eco table and applies it in three passes:
 * oscillators, the fixed effect groups, then the generic effect slots matched by type. The
 * remaining functions are pure lookups on quality, rate and load, with out-of-range inputs clamped
 * first.
 */
#include "dsp/engine/CpuQuality.h"

#include "processor/ParameterSnapshot.h"

#include <algorithm>
#include <limits>

namespace rsq::dsp
{
namespace
{
// A ceiling that never binds, so min (x × factor, noCeiling) applies only the factor.
constexpr float noCeiling = std::numeric_limits<float>::max();

// What Normal and Eco cap in the effect groups and oscillators; Rich caps nothing.
struct QualityLimits
{
    int plainUnisonCeiling;          // oscillators other than SuperSaw/HyperSaw
    float driftCeiling;
    float stackToneTrebleCeiling;    // SuperSaw/HyperSaw only
    float stackShapeCeiling;         // SuperSaw/HyperSaw only
    int chorusVoicesCeiling;
    int saturatorQualityCeiling;
    int distortionOversamplingCeiling;
    // Factors are applied before the ceilings, so the two combine. For example, Normal delay
    // cross-feedback of 0.5 becomes 0.5 × 0.8 = 0.4, which is then capped at 0.2.
    float delayCrossFeedbackFactor;
    float delayModAmountFactor;
    float reverbModulateFactor;
    float reverbEarlyLateFactor;
    bool remapFilter1Type;
    float delayMixCeiling;
    float delayFeedbackCeiling;
    float delaySaturateCeiling;
    float delayModAmountCeiling;     // after its factor
    float reverbDecayCeilingSeconds;
    float delayCrossFeedbackCeiling; // after its factor
    float reverbModulateCeiling;     // after its factor
    float reverbMixCeiling;
    float reverbFeedbackCeiling;
};

// clang-format off
constexpr QualityLimits normalLimits { 3, 0.72f, 0.82f, 0.82f, 4, 1, 1, 0.8f,  0.6f, 0.65f, 1.0f,  false,
                                       0.4f,  0.62f, 0.22f, 0.18f, 8.2f, 0.2f, 0.24f, 0.46f, 0.6f };
// The values are positional, in field order. Eco's unison ceiling of 1 collapses plain oscillators
// to a single voice, and it clamps saturator quality and distortion oversampling to 0.
constexpr QualityLimits ecoLimits    { 1, 0.45f, 0.62f, 0.58f, 2, 0, 0, 0.55f, 0.2f, 0.25f, 0.85f, true,
                                       0.28f, 0.44f, 0.14f, 0.08f, 5.8f, 0.1f, 0.1f,  0.34f, 0.44f };
// clang-format on

// One field of an effect slot lowered to min(x × factor, ceiling); param 0 is the slot's mix,
// 1..16 its generic parameters.
struct SlotLimit
{
    int type;
    // Mix selects slot.mix; 1..16 selects slot.params[param - 1].
    int param;
    float normalFactor, normalCeiling;
    float ecoFactor, ecoCeiling;
};

constexpr int mix = 0;

// clang-format off
constexpr SlotLimit slotLimits[] {
    // Dual Delay
    { 1, mix, 1.0f,  0.78f,         1.0f,  0.62f },
    { 1, 1,   1.0f,  0.4f,          1.0f,  0.28f },
    { 1, 5,   1.0f,  0.4f,          1.0f,  0.28f },
    { 1, 3,   1.0f,  0.62f,         1.0f,  0.44f },
    { 1, 7,   0.85f, 0.62f,         0.65f, 0.44f },
    { 1, 8,   0.6f,  0.22f,         0.2f,  0.12f },
    // Reverb: param 03 is the decay on the slot's 0..1 scale (0.2 s .. 10 s)
    { 2, mix, 1.0f,  0.76f,         1.0f,  0.62f },
    { 2, 1,   1.0f,  0.46f,         1.0f,  0.34f },
    { 2, 3,   1.0f,  8.0f / 9.8f,   1.0f,  5.6f / 9.8f },
    { 2, 4,   0.9f,  0.6f,          0.75f, 0.44f },
    { 2, 9,   1.0f,  0.24f,         1.0f,  0.1f },
    // Saturator
    { 4, mix, 1.0f,  0.58f,         1.0f,  0.4f },
    { 4, 2,   1.0f,  0.36f,         1.0f,  0.24f },
    { 4, 3,   0.85f, noCeiling,     0.65f, noCeiling },
    { 4, 4,   0.85f, noCeiling,     0.6f,  noCeiling },
    // Distortion
    { 5, mix, 1.0f,  0.5f,          1.0f,  0.34f },
    { 5, 2,   1.0f,  0.42f,         1.0f,  0.28f },
    { 5, 3,   0.85f, noCeiling,     0.65f, noCeiling },
    // Qel Chorus
    { 6, mix, 1.0f,  0.46f,         1.0f,  0.32f },
    { 6, 2,   0.75f, noCeiling,     0.55f, noCeiling },
    { 6, 3,   0.75f, noCeiling,     0.45f, noCeiling },
};

// Eco runs the MS20 band-pass/peak and the 12 dB multi-mode types of filter 1 as cheaper relatives.
struct FilterRemap { int from; int to; };
// Only filter 1 is remapped, and only in Eco. The first matching entry wins.
constexpr FilterRemap ecoFilter1Remaps[] {
    { 20, 19 }, { 21, 19 },          // MS20 Bandpass, MS20 Peak -> MS20 Highpass
    { 22, 8 },  { 23, 8 },  { 24, 8 } // LP/HP 12, LP/BP 12, LP+Peak 12 -> Warm HP 6
};

// Searched by isHeavyFilterModel.
constexpr int heavyFilterModels[] { 3, 5, 6, 7, 18, 19, 38, 43 };
// clang-format on

bool isStackWave (int waveIndex) noexcept { return waveIndex == 6 || waveIndex == 7; } // SuperSaw, HyperSaw

// Plain waves clamp unison to 1..ceiling, which also lifts 0 or negatives to 1. Stack waves keep
// their unison count; instead, tone treble is held to -1..ceiling and shapeAmount1 is capped.
// Drift is capped for every oscillator.
void limitOscillators (ParameterSnapshot& s, const QualityLimits& q) noexcept
{
    for (auto& osc : s.oscillators)
    {
        if (! isStackWave (osc.waveIndex))
            osc.unisonVoices = std::clamp (osc.unisonVoices, 1, q.plainUnisonCeiling);
        osc.drift = std::min (osc.drift, q.driftCeiling);
        if (isStackWave (osc.waveIndex))
        {
            osc.toneTreble = std::clamp (osc.toneTreble, -1.0f, q.stackToneTrebleCeiling);
            osc.shapeAmount1 = std::min (osc.shapeAmount1, q.stackShapeCeiling);
        }
    }
}

void limitEffectGroups (ParameterSnapshot& s, const QualityLimits& q) noexcept
{
    auto& d = s.delay;
    auto& r = s.reverb;
    s.chorus.voices = std::clamp (s.chorus.voices, 1, q.chorusVoicesCeiling);
    s.saturator.quality = std::clamp (s.saturator.quality, 0, q.saturatorQualityCeiling);
    s.distortion.oversampling = std::clamp (s.distortion.oversampling, 0, q.distortionOversamplingCeiling);
    // Eco example: cross-feedback 0.5 × 0.55 = 0.275, then capped at 0.1 further down.
    d.crossFeedback *= q.delayCrossFeedbackFactor;
    d.modAmount *= q.delayModAmountFactor;
    r.modulate *= q.reverbModulateFactor;
    // Early/late is only scaled; it has no ceiling.
    r.earlyLate *= q.reverbEarlyLateFactor;

    if (q.remapFilter1Type)
        for (const auto& remap : ecoFilter1Remaps)
            if (s.filters[0].type == remap.from)
            {
                s.filters[0].type = remap.to;
                break;
            }

    d.mixL = std::min (d.mixL, q.delayMixCeiling);
    d.mixR = std::min (d.mixR, q.delayMixCeiling);
    d.feedbackL = std::min (d.feedbackL, q.delayFeedbackCeiling);
    d.feedbackR = std::min (d.feedbackR, q.delayFeedbackCeiling);
    d.saturate = std::min (d.saturate, q.delaySaturateCeiling);
    d.modAmount = std::min (d.modAmount, q.delayModAmountCeiling);
    r.decay = std::min (r.decay, q.reverbDecayCeilingSeconds);
    d.crossFeedback = std::min (d.crossFeedback, q.delayCrossFeedbackCeiling);
    r.modulate = std::min (r.modulate, q.reverbModulateCeiling);
    r.mix = std::min (r.mix, q.reverbMixCeiling);
    r.feedback = std::min (r.feedback, q.reverbFeedbackCeiling);
}

// Every table row is checked against each slot, so one slot type can be limited in several fields.
// Types with no rows pass through unchanged.
void limitEffectSlots (ParameterSnapshot& s, bool eco) noexcept
{
    for (auto& slot : s.fxSlots)
        for (const auto& limit : slotLimits)
        {
            if (limit.type != slot.type)
                continue;
            float& x = limit.param == mix ? slot.mix : slot.params[(size_t) (limit.param - 1)];
            const float factor = eco ? limit.ecoFactor : limit.normalFactor;
            const float ceiling = eco ? limit.ecoCeiling : limit.normalCeiling;
            // Reverb decay example: the slot scale maps x to 0.2 + 9.8x seconds. The Normal
            // ceiling of 8.0 / 9.8 is therefore 8.2 s and the Eco ceiling is 5.8 s, matching the
            // group ceilings.
            x = std::min (x * factor, ceiling);
        }
}
} // namespace

// Changes this snapshot in place and also returns a copy of the result.
ParameterSnapshot ParameterSnapshot::limitForCpuQuality() noexcept
{
    // Out-of-range codes take the nearest one: 5 becomes Rich and -1 becomes Eco.
    cpuQuality = std::clamp (cpuQuality, 0, 2);
    // Filters receive the quality before the Rich early return, so Rich sets them too.
    for (auto& filter : filters)
        filter.quality = cpuQuality;

    if (cpuQuality == static_cast<int> (CpuQuality::rich))
        return *this;

    const bool eco = cpuQuality == static_cast<int> (CpuQuality::eco);
    const auto& limits = eco ? ecoLimits : normalLimits;
    limitOscillators (*this, limits);
    limitEffectGroups (*this, limits);
    limitEffectSlots (*this, eco);
    return *this;
}

bool isHeavyFilterModel (int filterType) noexcept
{
    return std::find (std::begin (heavyFilterModels), std::end (heavyFilterModels), filterType)
           != std::end (heavyFilterModels);
}

int unisonRenderCount (int unisonVoices, int voiceLoad, int quality) noexcept
{
    // Example: unison 6 at Rich gives 7 slots with a load of 1, 5 with a load of 3, and 3 with a
    // load of 5. Normal with a load of 1 gives min (7, 5) = 5.
    const int u = std::clamp (unisonVoices, 1, 8);
    const int load = std::clamp (voiceLoad, 1, 16);
    // Eco and any lower code always render 3, whatever the unison count or load.
    if (quality <= static_cast<int> (CpuQuality::eco))
        return 3;

    int count = u <= 3 ? 3 : (u <= 5 ? 5 : 7);
    // Codes above Normal keep Rich's counts.
    if (quality == static_cast<int> (CpuQuality::normal))
        count = std::min (count, 5);

    if (load >= 4)
        return std::min (count, 3);
    if (load >= 2)
        return std::min (count, 5);
    return count;
}

int qualitySizeByRate (int quality, double sampleRate) noexcept
{
    // clang-format off
    constexpr int holdSamples[3][2] { { 192, 384 },   // Eco: below / at or above the high rate
                                      { 128, 256 },   // Normal
                                      { 96,  192 } }; // Rich
    // clang-format on
    return holdSamples[std::clamp (quality, 0, 2)][sampleRate >= highRateThresholdHz ? 1 : 0];
}

int qualityMillisecondCount (int quality, double sampleRate) noexcept
{
    // clang-format off
    constexpr int windowMs[3][2] { { 24, 30 },   // Eco
                                   { 18, 24 },   // Normal
                                   { 12, 18 } }; // Rich
    // clang-format on
    const double ms = windowMs[std::clamp (quality, 0, 2)][sampleRate >= highRateThresholdHz ? 1 : 0];
    // NaN is the only value unequal to itself, so a NaN rate becomes 1000. Rates beyond 192000
    // count as 192000.
    const double rate = sampleRate == sampleRate ? std::clamp (sampleRate, 1000.0, 192000.0) : 1000.0;
    // Example: Normal at 48000 Hz gives 48000 × 18 / 1000 = 864 samples, and at 96000 Hz gives
    // 96000 × 24 / 1000 = 2304.
    return std::max (0, static_cast<int> (rate * ms / 1000.0));
}
} // namespace rsq::dsp
