/*
 * Turns a filter model choice into a voicing context and applies the per-family voicing stages
 * that shape a filter kernel's outputs. makeFilterVoicingContext fills the context in a fixed
 * order: type and sample-rate fields first, then resonance, then drive, treble and the input
 * stage, because each later step reads fields the earlier ones set. The blend, kernel colour,
 * lowpass colour, post and final stages each take the main signal `a` (plus `b`, `x`, `y`, `z`
 * where used) and read only the context. filterLowpassColour is the one stage that carries state,
 * through the caller's `state` reference. Kernel level and output gain are scalar gains looked up
 * from tables keyed by kernel and family.
 */
#include "dsp/filters/FilterOutputStages.h"

#include "dsp/filters/FilterMath.h"
#include "dsp/filters/FilterOutputStageTables.h"
#include "dsp/filters/FilterSoftClips.h"

#include <array>

namespace rsq::dsp
{
namespace
{
using namespace output_stage_tables;

// clang-format off
// Output gain per family: base + curve × c + drive × e.
struct OutputGainRow { float base, curve, drive; };
// Indexed by family 0..9. filterOutputGain reads `curve` as the clamped resonance curve value and
// `drive` as the drive. For example, OTA (row 4) with curve 0.5 and drive 1 gives 1.075 + 0.024 +
// 0.01 = 1.109.
constexpr std::array<OutputGainRow, 10> outputGainRows {{
    { 0.94f,   0.0f,    0.0f   }, // 0
    { 0.948f, -0.026f,  0.004f }, // 1
    { 0.935f, -0.018f,  0.012f }, // 2
    { 0.995f, -0.02f,   0.018f }, // 3, then times the order factor
    { 1.075f,  0.048f,  0.01f  }, // 4
    { 0.945f, -0.03f,   0.035f }, // 5
    { 1.01f,   0.02f,  -0.01f  }, // 6
    { 0.92f,   0.018f,  0.02f  }, // 7
    { 1.015f,  0.018f,  0.01f  }, // 8
    { 0.98f,   0.01f,   0.0f   }, // 9
}};
// Indexed by ladder order minus one, so order 1 gives 1.03 and order 4 gives 0.955. Row 3 at curve
// 0 and drive 0 with order 4 therefore ends at 0.995 × 0.955 ≈ 0.950.
constexpr std::array<float, 4> ladderOrderGain { 1.03f, 1.0f, 0.975f, 0.955f };

// Kernel level: base + f × cutoff position + g × resonance + h × drive + w × low-cutoff lift.
struct KernelLevelRow { int32_t kernel; float base, cutoff, resonance, drive, lowLift; };
// Sparse rows keyed by kernel code, copied into a 42-slot table by indexKernelLevels. Every kernel
// code here must stay below 42.
constexpr KernelLevelRow kernelLevelRows[] {
    //  kernel base   cutoff  reson   drive   lowLift
    {  1,  1.04f,  0.045f, 0.0f,   0.0f,   0.55f },
    {  4,  1.1f,   0.045f, 0.016f, 0.08f,  1.0f  },
    {  5,  1.14f,  0.05f,  0.018f, 0.09f,  1.05f },
    {  6,  1.1f,   0.04f,  0.012f, 0.06f,  0.88f },
    {  7,  0.98f,  0.04f,  0.0f,   0.0f,   0.0f  },
    {  8,  1.08f,  0.08f,  0.1f,   0.04f,  0.0f  },
    {  9,  1.16f,  0.1f,   0.12f,  0.05f,  0.0f  },
    { 10,  1.28f,  0.0f,   0.2f,   0.06f,  0.0f  },
    { 11,  1.38f,  0.0f,   0.22f,  0.06f,  0.0f  },
    { 12,  1.02f,  0.0f,   0.0f,   0.0f,   0.0f  },
    { 13,  1.03f,  0.0f,   0.0f,   0.0f,   0.0f  },
    { 14,  1.2f,   0.0f,   0.16f,  0.05f,  0.0f  },
    { 15,  0.98f,  0.0f,   0.1f,   0.05f,  0.0f  },
    { 16,  1.02f,  0.0f,   0.0f,   0.0f,   0.0f  },
    { 17,  1.02f,  0.0f,   0.12f,  0.05f,  0.0f  },
    { 18,  1.0f,   0.0f,   0.12f,  0.05f,  0.0f  },
    { 22,  1.16f,  0.06f,  0.08f,  0.11f,  0.85f },
    { 28,  1.12f,  0.05f,  0.18f,  0.1f,   0.7f  },
    { 29,  1.22f,  0.1f,   0.16f,  0.08f,  0.0f  },
    { 30,  1.32f,  0.0f,   0.22f,  0.08f,  0.0f  },
    { 31,  1.02f,  0.0f,   0.14f,  0.06f,  0.0f  },
    { 32,  1.08f,  0.038f, 0.035f, 0.04f,  0.78f },
    { 33,  1.06f,  0.06f,  0.06f,  0.035f, 0.0f  },
    { 34,  1.2f,   0.0f,   0.16f,  0.04f,  0.0f  },
    { 35,  1.02f,  0.0f,   0.0f,   0.02f,  0.0f  },
    { 36,  1.0f,   0.0f,   0.12f,  0.04f,  0.0f  },
    { 37,  1.1f,   0.03f,  0.03f,  0.045f, 0.95f },
    { 38,  1.02f,  0.045f, 0.045f, 0.03f,  0.0f  },
    { 39,  1.16f,  0.0f,   0.12f,  0.035f, 0.0f  },
    { 40,  1.0f,   0.0f,   0.0f,   0.018f, 0.0f  },
    { 41,  1.0f,   0.0f,   0.1f,   0.035f, 0.0f  },
};

// clang-format on

constexpr std::array<KernelLevelRow, 42> indexKernelLevels()
{
    // Each slot starts with base 1 and zero weights, so a kernel with no row gets a flat level of
    // 1.
    std::array<KernelLevelRow, 42> rows {};
    for (auto& r : rows)
        r.base = 1.0f;
    // Rows overwrite their slot in list order, so if a kernel were listed twice the later row
    // would win.
    for (const auto& r : kernelLevelRows)
        rows[static_cast<std::size_t> (r.kernel)] = r;
    return rows;
}
constexpr auto kernelLevels = indexKernelLevels();

// Keeps the cutoff below 0.4 × fs and never above 19 kHz: 17640 Hz at 44.1 kHz, but 19000 Hz at 48
// kHz, where 0.4 × fs would be 19200.
float topCutoff (float fs) noexcept { return std::min (0.4f * fs, 19000.0f); }

// MS20 blend. Kernel 28 (MS20 Lowpass) gets one coefficient set and the other MS20 kernels
// another. The result moves from `a` toward the shaped mix `j` by the family amount times the
// voicing blend amount.
float ms20FamilyBlend (float a, float b, float x, float y, float z, const FilterVoicingContext& c, float cutoffHz) noexcept
{
    const auto& v = c.voicing;
    const float q = c.familyResonance;
    const float u = c.drive;
    const float fs = c.sampleRate;
    const bool notLowpass = c.kernel != 28;
    const float m = familyBlendAmount[FilterFamily::ms20] * v.blendAmount;
    const float cutoff = std::clamp (cutoffHz, 20.0f, topCutoff (fs));
    // Cutoff position over a span of 0.34 × fs, but at least 1000 Hz. At 48 kHz the span is 16320
    // Hz, so an 8160 Hz cutoff gives 0.5. A higher position thins the `k` term through (1 - bigZ ×
    // lowPosition).
    const float lowPosition = std::clamp (cutoff / std::max (0.34f * fs, 1000.0f), 0.0f, 1.0f);

    // I: open between ~180 Hz and ~1 kHz, closing again toward the top of the range.
    const float e = std::clamp ((cutoff - 180.0f) / 870.0f, 0.0f, 1.0f);
    // The closing ramp runs from 0.13 × fs to 0.31 × fs, which is 6240 Hz to 14880 Hz at 48 kHz.
    const float g = std::clamp ((cutoff - 0.13f * fs) / (0.18f * fs), 0.0f, 1.0f);
    // For example, at 48 kHz and 615 Hz, `e` is 0.5, so its smoothstep is 0.5; `g` is 0, so `i` is
    // 0.5.
    const float i = smoothstepUnit (e) * (1.0f - smoothstepUnit (g));

    const float n = notLowpass ? 0.095f * q + 0.055f : 0.14f * q + 0.11f;
    const float o = notLowpass ? 0.028f : 0.034f * u + 0.052f;
    const float k = driveSoftClipOffset (((0.74f * q + 0.58f) * y - n * z + o * x) * (0.7f * i + 0.88f)
                                             + (0.05f * u + 0.034f) * (b - a),
                                         0.82f * u + 0.54f * q + 0.26f * v.driveColour, v.asymmetry);

    const float c1 = notLowpass ? 0.025f : 0.07f;
    const float c2 = notLowpass ? 0.09f : -0.04f;
    const float vv = driveSoftClipOffset ((0.6f * q + 0.44f) * y - c1 * q * x + c2 * z, 0.58f * u + 0.44f * q, 0.28f * q + 0.56f);

    const float bigX = notLowpass ? 0.115f : 0.175f;
    const float bigY = notLowpass ? 0.21f : 0.3f;
    const float bigZ = notLowpass ? 0.16f : 0.42f;
    // `k` and `vv` are the two driven terms; `a` is kept at about the voicing's main weight, and
    // `y` also gets the band emphasis.
    const float j = (bigY * q + bigX + 0.09f * u) * k * (1.0f - bigZ * lowPosition) + (v.mainWeight - 0.018f * q) * a
                    + (0.145f * q + 0.075f) * vv * i + (0.7f * q + 0.42f) * v.bandEmphasis * y + 0.026f * u * b;
    // The drive raises the gain slightly before the ±2.6 rational clip.
    return rationalSoftClipped ((a + m * (j - a)) * (v.blendGain + 0.035f * u));
}
} // namespace

// Order matters here. setVoicingResonance reads the kernel and voicing weights that
// filterVoicingModel sets, and the input stage needs resonanceCurveValue.
FilterVoicingContext makeFilterVoicingContext (const FilterSettings& working, double sampleRate) noexcept
{
    FilterVoicingContext c = filterVoicingModel (working.type, sampleRate);
    setVoicingResonance (c, working.resonance);
    setVoicingDrive (c, working.drive);
    c.treble = working.treble;
    c.inputStage = inputStageShape (working, filterModelInfo (c.model), c.voicing, c.resonanceCurveValue);
    return c;
}

// Fills only the fields that depend on the type and sample rate. Lite codes are resolved first, so
// `model`, `kernel`, `family` and `order` all describe the full model. Resonance and drive keep
// their defaults until the setters run.
FilterVoicingContext filterVoicingModel (int type, double sampleRate) noexcept
{
    FilterVoicingContext c;
    c.model = resolveFilterModel (type);
    const auto info = filterModelInfo (c.model);
    c.kernel = info.kernel;
    c.family = info.family;
    c.order = info.order;
    c.sampleRate = static_cast<float> (sampleRate);
    c.voicing = filterVoicing (c.model);
    return c;
}

void setVoicingResonance (FilterVoicingContext& c, float resonance) noexcept
{
    c.resonance = std::clamp (resonance, 0.0f, 1.0f);
    c.resonanceCurveValue = resonanceCurve (c.resonance, c.kernel);
    c.modelResonance = c.voicing.resonanceCurveWeight * c.resonanceCurveValue + c.voicing.resonanceLinearWeight * c.resonance;
    c.familyResonance = std::clamp (c.modelResonance, 0.0f, 1.0f);
}

void setVoicingDrive (FilterVoicingContext& c, float drive) noexcept { c.drive = std::clamp (drive, 0.0f, 1.0f); }

// Most families build a shaped mix `j`, move from `a` toward it by m = family amount × voicing
// blend amount, and saturate the result with softClip27Scaled at the blend gain. The table lookup
// clamps the family to 0..9, but the switch uses the raw value, and any family outside the cases
// returns `a` unchanged.
float filterFamilyBlend (float a, float b, float x, float y, float z, const FilterVoicingContext& c, float cutoffHz) noexcept
{
    const auto& v = c.voicing;
    const float q = c.familyResonance;
    const float u = c.drive;
    const float driveInput = u * b; // H
    const float r = familyBlendAmount[static_cast<std::size_t> (std::clamp (c.family, 0, 9))];
    const float m = r * v.blendAmount;
    const auto blendTo = [&] (float j, float gain) { return softClip27Scaled (a + m * (j - a), gain); };

    switch (c.family)
    {
        // Uses the table amount `r` directly (0.34 for this family), so the voicing blend amount
        // and gain have no effect.
        case FilterFamily::smoothNotch:
            // fixed amount: the notch family ignores blendAmount
            return a + r * (softClip27Scaled (a - (0.24f * q + 0.13f) * y, 0.88f) - a);

        case FilterFamily::proTpt:
        {
            // Kernel 33 (Pro TPT HP) takes a much larger share of `z` than the other TPT kernels.
            const float k = c.kernel == 33 ? 0.07f : 0.018f;
            return blendTo ((0.175f * q + 0.12f) * y + k * z + 0.975f * a + 0.006f * driveInput, v.blendGain);
        }

        case FilterFamily::warm:
        {
            const float cutoff = std::clamp (cutoffHz, 20.0f, topCutoff (c.sampleRate));
            // Same 0.34 × fs span as the MS20 position. A higher cutoff slightly lowers the weight
            // on `a` (from 0.9 down to 0.855).
            const float position = std::clamp (cutoff / std::max (0.34f * c.sampleRate, 1000.0f), 0.0f, 1.0f);
            const float j = softClip27Scaled ((0.1f * q + 0.055f) * y + (0.02f * u + 0.06f) * x, 0.72f)
                            + (0.9f - 0.045f * position) * a + (0.016f * u + 0.018f) * b - (0.018f * q + 0.014f) * z;
            return blendTo (j, v.blendGain);
        }

        case FilterFamily::mgLadder:
        {
            // Indexed by the resolved model clamped to 0..3, so MG Ladder 24 and its Lite code
            // both get 1.14.
            const float k = ladderWeight ({ 0.62f, 0.8f, 0.96f, 1.14f }, c.model);
            const float h = driveSoftClipOffset ((x - a) * (0.045f * k + 0.1f) + (0.48f * q + 0.38f) * y - 0.025f * q * z,
                                                 0.64f * u + 0.34f * q + 0.2f * v.driveColour, v.asymmetry);
            const float j = h * (0.115f * q + 0.08f + 0.035f * u) + (0.03f * k + 0.05f) * x
                            + (0.08f * v.mainWeight + 0.92f) * a + ((0.05f * k + 0.16f) * q + 0.095f) * y - 0.018f * q * z;
            return blendTo (j, v.blendGain);
        }

        case FilterFamily::ota:
        {
            const float mm = driveSoftClipEven ((0.42f * q + 0.34f) * y + (0.055f * q + 0.07f) * z - 0.012f * u * x,
                                                0.18f * q + 0.4f * u, q);
            return blendTo (mm * (0.09f * q + 0.075f) + 0.955f * a + 0.02f * z - 0.006f * u * x, v.blendGain);
        }

        case FilterFamily::diode:
        {
            const float s = asymmetricSoftClip ((1.05f * q + 0.86f) * y + 0.06f * q * x - (0.075f * q + 0.025f) * z
                                                    + (0.07f * u + 0.02f) * b,
                                                0.88f * u + 0.58f * q + 0.12f * v.driveColour);
            const float j = s * (0.275f * q + 0.31f) + (0.88f - 0.035f * q) * a + (0.55f * q + 0.3f) * v.bandEmphasis * y
                            + 0.026f * driveInput;
            // The diode blend gain rises by 0.02 × drive.
            return blendTo (j, v.blendGain + 0.02f * u);
        }

        case FilterFamily::sallenKey:
        {
            const float h = driveSoftClipOffset ((0.92f * q + 0.78f) * y + (0.05f * q + 0.055f) * z + 0.045f * driveInput,
                                                 0.62f * u + 0.46f * q, v.asymmetry);
            const float j = h * (0.27f * q + 0.22f) + (0.88f - 0.045f * q) * a + (0.05f * q + 0.035f) * z + 0.018f * driveInput;
            return blendTo (j, v.blendGain);
        }

        case FilterFamily::ms20:
            return ms20FamilyBlend (a, b, x, y, z, c, cutoffHz);

        case FilterFamily::bandPeak:
        {
            const float h = driveSoftClipOffset ((0.82f * q + 0.58f) * y + (0.035f * q + 0.035f) * x,
                                                 0.36f * q + 0.52f * u, v.asymmetry);
            return blendTo (h * (0.21f * q + 0.18f) + (0.91f - 0.025f * q) * a + 0.018f * driveInput, v.blendGain);
        }

        case FilterFamily::multiOutput:
        {
            const float h = driveSoftClipOffset ((0.48f * q + 0.34f) * y - (0.035f * q + 0.02f) * z + (0.03f * u + 0.018f) * b,
                                                 0.54f * u + 0.24f * q + 0.16f * v.driveColour, v.asymmetry);
            const float j = v.mainWeight * a + v.bandEmphasis * (0.6f * q + 0.4f) * y + 0.045f * v.bandEmphasis * x
                            + v.driveColour * h + 0.01f * v.inputGain * driveInput;
            // Unlike the other families, the blend amount is clamped to 0..1 here, and the result
            // goes through the rational clip instead of softClip27Scaled.
            return rationalSoftClipped ((a + std::clamp (m, 0.0f, 1.0f) * (j - a)) * (v.blendGain + 0.03f * u));
        }

        default:
            return a;
    }
}

// Only the seven kernels with colour rows are shaped; all others return `a` untouched. Those
// kernels belong to families 1..6, which is the range the row clamp allows.
float filterKernelColour (float a, float b, float cutoffHz, const FilterVoicingContext& c) noexcept
{
    if (! hasKernelColour (c.kernel))
        return a;
    const auto& f = colourFamilyRows[static_cast<std::size_t> (std::clamp (c.family, 0, 6))];
    const auto& k = colourKernelRows[static_cast<std::size_t> (c.kernel)];
    const float u = c.drive;
    const float h = c.resonanceCurveValue;
    const float trebleLift = std::max (c.treble, 0.0f);
    const float gc = std::clamp (cutoffHz / std::max (0.34f * c.sampleRate, 1000.0f), 0.0f, 1.0f);

    // The effect fades in with cutoff through a smoothstep over 0.34 × fs, scaled up slightly by
    // the family's `r`. It is limited to 1.
    const float e = std::clamp (smoothstepUnit (gc) * (0.14f * f.r + 0.86f), 0.0f, 1.0f);
    const float ff = ((0.006f * u + 0.004f) * b * e * f.uf + a) * (0.08f * u + 0.84f);
    // The difference term scales with (b - a), so it vanishes when the two inputs agree.
    const float d = (k.w * u + k.a + k.c * h + k.b * trebleLift) * f.r * f.t * (b - a) * e;
    return rationalSoftClipped (f.e * (rationalSoftClipped (ff) + d + 0.009f * f.v * h * a * e));
}

// `state` is a one-pole follower of `a` that the caller must keep between samples. The output
// removes part of (a - state) and adds part of `state`, both weighted more as the cutoff rises.
// Kernels without lowpass colour return `a` and leave `state` unchanged.
float filterLowpassColour (float a, float cutoffHz, float effectiveResonance, const FilterVoicingContext& c,
                           float& state) noexcept
{
    if (! hasLowpassColour (c.kernel))
        return a;
    const auto row = lowpassColourRow (c.family);
    const float hc = std::clamp (cutoffHz / std::max (0.32f * c.sampleRate, 1000.0f), 0.0f, 1.0f);
    const float l = std::clamp (effectiveResonance, 0.0f, 1.0f);

    // The follower rate is limited to 0.045..0.22. For example, at hc 0.5 the Pro TPT row gives
    // (0.04 + 0.07) × 1.08 ≈ 0.119.
    const float coefficient = std::clamp ((0.08f * hc + 0.07f) * row.r, 0.045f, 0.22f);
    state += coefficient * (a - state);
    // Resets a NaN or infinite state so one bad sample does not stay in the follower.
    if (isNonFinite (state))
        state = 0.0f;

    const float v = smoothstepUnit (hc);
    return rationalSoftClipped (0.92f * (a - (0.038f * l + 0.05f) * v * row.mm * (a - state) + 0.032f * row.o * l * v * state));
}

// Level = base + weighted cutoff position, resonance, drive and low-cutoff lift, with the position
// taken over 0.32 × fs (at least 1000 Hz). Kernels outside 0..41 get 1.
float filterKernelLevel (int32_t kernel, float cutoffHz, float effectiveResonance, float drive, double sampleRate) noexcept
{
    if (kernel < 0 || kernel >= static_cast<int32_t> (kernelLevels.size()))
        return 1.0f;
    const auto& row = kernelLevels[static_cast<std::size_t> (kernel)];
    const float fs = static_cast<float> (sampleRate);
    const float f = std::clamp (cutoffHz / std::max (0.32f * fs, 1000.0f), 0.0f, 1.0f);
    const float g = std::clamp (effectiveResonance, 0.0f, 1.0f);
    const float h = std::clamp (drive, 0.0f, 1.0f);

    // A closed lowpass loses body; lift it below 4800 Hz.
    float w = 0.0f;
    if (isLowpassKernel (kernel))
    {
        // Lift falls quadratically from full at 0 Hz to zero at 4800 Hz. For example, at 2400 Hz
        // with drive 0 and resonance 0, w = 0.5² × 0.145 ≈ 0.036, before the row's lowLift weight
        // is applied.
        const float l = 1.0f - std::clamp (cutoffHz / 4800.0f, 0.0f, 1.0f);
        w = l * l * (0.06f * h + 0.145f) * (1.0f - 0.16f * g);
    }
    return row.base + row.cutoff * f + row.resonance * g + row.drive * h + row.lowLift * w;
}

// Holds the terms of filterKernelLevel's sum, split so the rate-dependent part and the
// control-dependent part can be set separately.
KernelLevelShape kernelLevelShape (int32_t kernel, float effectiveResonance, float drive, double sampleRate) noexcept
{
    KernelLevelShape k = kernelLevelModel (kernel, sampleRate);
    setKernelLevelControls (k, kernel, effectiveResonance, drive);
    return k;
}

KernelLevelShape kernelLevelModel (int32_t kernel, double sampleRate) noexcept
{
    KernelLevelShape k;
    // An out-of-range kernel leaves `known` false, so setKernelLevelControls then does nothing.
    if (kernel < 0 || kernel >= static_cast<int32_t> (kernelLevels.size()))
        return k;
    const auto& row = kernelLevels[static_cast<std::size_t> (kernel)];
    const float fs = static_cast<float> (sampleRate);
    k.known = true;
    k.base = row.base;
    k.cutoffWeight = row.cutoff;
    k.span = std::max (0.32f * fs, 1000.0f);
    k.lifted = isLowpassKernel (kernel);
    k.liftWeight = row.lowLift;
    return k;
}

void setKernelLevelControls (KernelLevelShape& k, int32_t kernel, float effectiveResonance, float drive) noexcept
{
    // The kernel passed here must be the one the shape was built with; `known` only proves that
    // kernel was in range.
    if (! k.known)
        return;
    const auto& row = kernelLevels[static_cast<std::size_t> (kernel)];
    const float g = std::clamp (effectiveResonance, 0.0f, 1.0f);
    const float h = std::clamp (drive, 0.0f, 1.0f);
    k.resonanceTerm = row.resonance * g;
    k.driveTerm = row.drive * h;
    k.liftDrive = 0.06f * h + 0.145f;
    k.liftResonance = 1.0f - 0.16f * g;
}

// The MG ladder family is also scaled by its order, clamped to 1..4.
float filterOutputGain (const FilterVoicingContext& c) noexcept
{
    const float curve = std::clamp (c.resonanceCurveValue, 0.0f, 1.0f);
    const auto& row = outputGainRows[static_cast<std::size_t> (std::clamp (c.family, 0, 9))];
    const float gain = row.base + row.curve * curve + row.drive * c.drive;
    if (c.family == FilterFamily::mgLadder)
        return gain * ladderOrderGain[static_cast<std::size_t> (std::clamp (c.order, 1, 4) - 1)];
    return gain;
}

float filterFamilyPostStage (float a, float b, float x, float y, float z, const FilterVoicingContext& c) noexcept
{
    const float u = c.drive;
    // familyPostShape decides from the unclamped model resonance and the drive whether the stage
    // acts at all, and gives the amount `m` the cases use.
    const FamilyPostShape post = familyPostShape (c.modelResonance, u);
    if (! post.acts)
        return a;
    const float m = post.m;

    float o = a;
    // The multi-output family has no case, so it falls to the default and returns `a` unchanged.
    switch (c.family)
    {
        case FilterFamily::smoothNotch:
            o = 0.92f * (a - (0.11f * m + 0.05f) * y);
            break;
        case FilterFamily::proTpt:
        {
            const float k = c.kernel == 33 ? 0.04f : 0.006f;
            o = 0.97f * ((0.045f * m + 0.022f) * y + k * z + (0.995f - 0.01f * m) * a);
            break;
        }
        case FilterFamily::warm:
            o = 0.72f * (rationalSoftClipped (0.7f * ((0.085f * m + 0.035f) * y + (0.018f * u + 0.035f) * x))
                         + (0.985f - 0.018f * m) * a);
            break;
        case FilterFamily::mgLadder:
        {
            const float rr = ladderWeight ({ 0.58f, 0.78f, 0.96f, 1.18f }, c.model);
            const float t = driveSoftClipOffset ((0.06f * rr + 0.06f) * (x - a) + (0.55f * m + 0.24f) * y + 0.04f * u * b,
                                                 0.34f * m + 0.56f * u, 0.18f * rr + 0.42f);
            o = 0.82f * (t * ((0.07f * rr + 0.1f) * m + 0.08f) + (1.0f - 0.018f * m) * a);
            break;
        }
        case FilterFamily::ota:
        {
            const float t = driveSoftClipEven ((0.14f * m + 0.11f) * z + (0.68f * m + 0.36f) * y, 0.2f * m + 0.38f * u, m);
            o = 0.9f * (t * (0.13f * m + 0.055f) + a);
            break;
        }
        case FilterFamily::diode:
        {
            const float t = asymmetricSoftClip ((1.18f * m + 0.52f) * y - (0.12f * m + 0.04f) * z + (0.075f * u + 0.018f) * b,
                                               0.64f * m + 0.78f * u);
            o = (t * (0.265f * m + 0.15f) + (1.0f - 0.025f * m) * a) * (0.03f * u + 0.66f);
            break;
        }
        case FilterFamily::sallenKey:
            o = 0.76f * (rationalSoftClipped (0.78f * ((0.115f * m + 0.06f) * z + (1.1f * m + 0.52f) * y + 0.03f * u * b))
                             * (0.225f * m + 0.13f)
                         + (1.0f - 0.035f * m) * a);
            break;
        case FilterFamily::ms20:
        {
            const bool lowpass = c.kernel == 28;
            const float kz = lowpass ? 0.15f * m + 0.09f : 0.04f;
            const float kx = lowpass ? 0.03f : -0.018f;
            const float t = driveSoftClipOffset ((1.18f * m + 0.6f) * y - kz * z + kx * x + (0.07f * u + 0.02f) * b,
                                                 0.58f * m + 0.8f * u, 0.24f * m + 0.7f);
            o = (t * (0.3f * m + 0.155f) + a) * (0.03f * u + 0.64f);
            break;
        }
        case FilterFamily::bandPeak:
        {
            const float t = driveSoftClipOffset ((1.05f * m + 0.62f) * y + 0.03f * x - 0.025f * m * z,
                                                 0.34f * m + 0.48f * u, 0.16f * m + 0.34f);
            o = 0.76f * (t * (0.185f * m + 0.11f) + a);
            break;
        }
        default:
            return a;
    }
    // Reached only from the families 0..8 cases, so the unclamped index stays inside the 10-entry
    // table.
    const float g = familyPostAmount[static_cast<std::size_t> (c.family)];
    // Mixes the clipped shape back toward `a` by the family post amount, for example 0.72 for
    // MS20.
    return a + g * (rationalSoftClipped (o) - a);
}

// A NaN or infinite input returns 0. Otherwise the input is held to ±2.8, given a family-specific
// drive shape using `l` = f² for even-order colour, and each family except multi-output finishes
// through softClip27.
float filterFinalStage (float a, const FilterVoicingContext& c) noexcept
{
    if (isNonFinite (a))
        return 0.0f;
    const float d = c.drive;
    const float e = std::clamp (c.resonanceCurveValue, 0.0f, 1.0f);
    const float f = std::clamp (a, -2.8f, 2.8f);
    const float l = f * f;

    switch (c.family)
    {
        case FilterFamily::smoothNotch: return softClip27 ((0.96f - 0.02f * e) * f);
        case FilterFamily::proTpt:      return softClip27 ((0.955f - 0.02f * e) * f);
        case FilterFamily::warm:        return softClip27 (0.985f * rationalSoftClipped ((0.025f * d + 0.7f) * f));
        case FilterFamily::mgLadder:
        {
            // The order factor runs from 0.25 (order 1) to 1 (order 4), so longer ladders get a
            // slightly larger pre-gain.
            const float k = std::clamp (static_cast<float> (c.order) / 4.0f, 0.25f, 1.0f);
            return softClip27 ((1.0f - 0.018f * e)
                               * rationalSoftClipped (((0.012f * e + 0.01f) * l * f + (0.11f * d + 1.0f) * f) * (0.06f * k + 0.82f)));
        }
        case FilterFamily::ota:
            return softClip27 (1.015f * driveSoftClipEven ((0.01f * e + 0.004f) * l + f, 0.24f * d + 0.15f * e, e));
        case FilterFamily::diode:
            return softClip27 ((0.03f * e + 0.98f)
                               * asymmetricSoftClip ((0.05f * e + 0.018f) * l + f - 0.01f * l * f * d, 0.62f * d + 0.54f * e));
        case FilterFamily::sallenKey:
            return softClip27 (rationalSoftClipped ((1.0f + 0.018f * e) * f * (0.035f * d + 0.78f)));
        case FilterFamily::ms20:
            return softClip27 ((0.99f + 0.02f * e)
                               * driveSoftClipOffset ((0.04f * e + 0.018f) * l + f, 0.48f * e + 0.68f * d, 0.22f * e + 0.62f));
        case FilterFamily::bandPeak:
            return softClip27 ((1.0f + 0.018f * e) * driveSoftClipOffset (f, 0.24f * e + 0.34f * d, 0.14f * e + 0.3f));
        case FilterFamily::multiOutput:
            return softClip27 (0.99f * rationalSoftClipped ((0.02f * d + 0.84f) * f));
        default:
            return softClip27 (f);
    }
}
} // namespace rsq::dsp
