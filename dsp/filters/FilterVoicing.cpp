/*
 * Turns a filter model and its knob settings into the numbers its core consumes. filterVoicing
 * copies the model's family row from the voicing table and applies any per-model modifier, and
 * resonanceCurve maps the resonance knob through the kernel's table row. filterCutoffCurve,
 * kernelCutoffCeiling and kernelHighCutoffFactor map the cutoff knob through a power curve, a
 * resonance pull, the voicing's scale and per-kernel limits. kernelCutoffModel and
 * setCutoffShapeResonance compute the same constants ahead of time into a KernelCutoffShape for
 * the header's inline per-sample forms, so a constant changed in one place has to change in the
 * other. inputStageShape folds drive, resonance and voicing into the factors of the per-sample
 * input stage.
 */
#include "dsp/filters/FilterVoicing.h"

#include "dsp/filters/FilterMath.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/FilterVoicingTable.h"

#include <cmath>

namespace rsq::dsp
{
namespace
{
// Model codes 22 through 37, both ends included, form the multi-output group tested by
// isMultiOutputModel.
constexpr int32_t multiOutputFirstModel = 22;
constexpr int32_t multiOutputLastModel = 37;

// Top of every cutoff range: 0.4 fs capped at 19000 Hz, e.g. 17640 Hz at 44100 Hz and 19000 Hz at
// 48000 Hz; the same bound clampFilterCutoff uses.
float topCutoff (double sampleRate) noexcept { return std::min (0.4f * static_cast<float> (sampleRate), 19000.0f); }

// Evaluates a row's nonlinear term for b already clamped to 0..1; none gives 0, leaving only the
// linear and piecewise terms. At b = 0.5, quadratic gives (0.14 + 0.72) × 0.5 = 0.43 and
// softQuadratic (0.24 + 0.42) × 0.5 = 0.33.
float shapeOf (voicing_table::ResonanceShape shape, float b) noexcept
{
    using S = voicing_table::ResonanceShape;
    switch (shape)
    {
        case S::smooth:        return smoothstepUnit (b);
        case S::quadratic:     return (0.28f * b + 0.72f) * b;
        case S::softQuadratic: return (0.48f * b + 0.42f) * b;
        case S::power062:      return std::pow (b, 0.62f);
        case S::power072:      return std::pow (b, 0.72f);
        case S::power078:      return std::pow (b, 0.78f);
        case S::power082:      return std::pow (b, 0.82f);
        case S::none:          break;
    }
    return 0.0f;
}

// c(b): gently quadratic up to half the knob, straight to 0.8, then a steeper power to 0.94 at full.
float piecewiseResonance (float b) noexcept
{
    // The branches meet: 0.43 at b = 0.5 and 0.76 at b = 0.8, so the curve has no jumps as the
    // knob turns.
    if (b < 0.5f)
    {
        const float t = 2.0f * b;
        return 0.1f * t * t + 0.33f * t;
    }
    if (b < 0.8f)
        return 0.43f + 0.33f * (b - 0.5f) / 0.3f;
    return 0.76f + 0.18f * std::pow ((b - 0.8f) / 0.2f, 1.35f);
}

// Inclusive model code ranges: 0..3 are the MG models and 18..21 the MS20 models; each picks its
// own input-stage constants.
bool isMgModel (int model) noexcept { return model >= 0 && model <= 3; }
bool isMs20Model (int model) noexcept { return model >= 18 && model <= 21; }
bool isMultiOutputModel (int model) noexcept { return model >= multiOutputFirstModel && model <= multiOutputLastModel; }
} // namespace

FilterVoicing filterVoicing (int model) noexcept
{
    // Lite codes are resolved first, so a Lite model gets the voicing of the model it resolves to;
    // negative codes and codes at or past none get the default-constructed voicing.
    const int resolved = resolveFilterModel (model);
    if (resolved < 0 || resolved >= FilterModelCode::none)
        return {};

    const auto family = filterModelInfo (resolved).family;
    // The family code indexes the ten-row table directly, so it must stay below 10; the row is
    // copied, so modifiers change only this local.
    FilterVoicing v = voicing_table::familyVoicing[static_cast<std::size_t> (family)];
    // Every matching modifier is applied in table order; a model with no entry keeps its family
    // row unchanged.
    for (const auto& mod : voicing_table::modelVoicingModifiers)
    {
        if (mod.model != resolved)
            continue;
        // factor × multiply + add: a multiply of 1 and an add of 0 leave a field as it was, e.g.
        // Diode HP 24's resonanceLinearWeight becomes its family's value plus 0.018.
        const auto apply = [] (float& factor, float multiply, float add) { factor = factor * multiply + add; };
        apply (v.inputGain, mod.multiply.inputGain, mod.add.inputGain);
        apply (v.cutoffScale, mod.multiply.cutoffScale, mod.add.cutoffScale);
        apply (v.cutoffCurvePower, mod.multiply.cutoffCurvePower, mod.add.cutoffCurvePower);
        apply (v.resonanceCurveWeight, mod.multiply.resonanceCurveWeight, mod.add.resonanceCurveWeight);
        apply (v.resonanceLinearWeight, mod.multiply.resonanceLinearWeight, mod.add.resonanceLinearWeight);
        apply (v.bandEmphasis, mod.multiply.bandEmphasis, mod.add.bandEmphasis);
        apply (v.driveColour, mod.multiply.driveColour, mod.add.driveColour);
        apply (v.asymmetry, mod.multiply.asymmetry, mod.add.asymmetry);
        apply (v.highCutoffBlend, mod.multiply.highCutoffBlend, mod.add.highCutoffBlend);
        apply (v.mainWeight, mod.multiply.mainWeight, mod.add.mainWeight);
        apply (v.blendGain, mod.multiply.blendGain, mod.add.blendGain);
        apply (v.blendAmount, mod.multiply.blendAmount, mod.add.blendAmount);
    }
    return v;
}

float resonanceCurve (float resonance, int32_t kernel) noexcept
{
    // Kernels outside 0..41, and kernels with no row in the table, have no resonance response and
    // give 0.
    if (kernel < 0 || kernel > voicing_table::maxKernelCode)
        return 0.0f;
    const auto& row = voicing_table::resonanceCurveRows[static_cast<std::size_t> (kernel)];
    if (! row.defined)
        return 0.0f;

    // Example, kernel 4 (linear 0.04, quadratic weight 0.94, cap 0.92): at b = 0.5 the value is
    // 0.02 + 0.94 × 0.43 ≈ 0.424; at b = 1 it is 0.98, capped to 0.92.
    const float b = std::clamp (resonance, 0.0f, 1.0f);
    float value = row.linear * b + row.shapeWeight * shapeOf (row.shape, b);
    // Only rows with a nonzero piecewise weight pay for piecewiseResonance and its pow.
    if (row.piecewiseWeight != 0.0f)
        value += row.piecewiseWeight * piecewiseResonance (b);
    // Written as a negated comparison so a NaN value, as from a NaN resonance, falls to 0 along
    // with zero and negative values.
    if (! (value > 0.0f))
        return 0.0f;
    return std::min (value, row.cap);
}

float filterCutoffCurve (float cutoffHz, int32_t kernel, const FilterSettings& working, double sampleRate) noexcept
{
    // Looks up the voicing from working.type on every call; callers already holding the voicing
    // use the other overload.
    return filterCutoffCurve (cutoffHz, kernel, filterVoicing (working.type), working.resonance, sampleRate);
}

float filterCutoffCurve (float cutoffHz, int32_t kernel, const FilterVoicing& v, float resonance, double sampleRate) noexcept
{
    const float top = topCutoff (sampleRate);
    const float h = std::clamp (resonance, 0.0f, 1.0f);

    // The cutoff's position a in 0..1 over 20..top is raised to the clamped curve power; at 48 kHz
    // (top 19000) a 1000 Hz knob gives a ≈ 0.0516, which maps back to 1000 Hz at power 1 and to
    // about 400 Hz at power 1.32. The max(…, 1) keeps the divisor positive at rates so low that
    // top falls near 20.
    const float a = std::clamp ((std::clamp (cutoffHz, 20.0f, top) - 20.0f) / std::max (top - 20.0f, 1.0f), 0.0f, 1.0f);
    float l = 20.0f + (top - 20.0f) * std::pow (a, std::clamp (v.cutoffCurvePower, 0.62f, 1.55f));

    // Resonance pulls the cutoff a little: down for the heavier-resonance families, up otherwise.
    const bool strongResonance = v.resonanceCurveWeight > 1.0f;
    // The pull: lowpass kernels move down by up to 3.5 % at full resonance when
    // resonanceCurveWeight exceeds 1, otherwise up by up to 1.8 %; kernels 7, 8, 9 and 29 move the
    // other way, up 2.6 % or down 1 %; other kernels are not pulled. setCutoffShapeResonance
    // repeats these factors.
    if (isLowpassKernel (kernel))
        l *= strongResonance ? 1.0f - 0.035f * h : 1.0f + 0.018f * h;
    else if (kernel == 7 || kernel == 8 || kernel == 9 || kernel == 29)
        l *= strongResonance ? 1.0f + 0.026f * h : 1.0f - 0.01f * h;

    // The family scale is applied after the pull, then the result is held within 20..top.
    const float scaled = v.cutoffScale * l;
    if (scaled < 20.0f)
        return 20.0f;
    return std::min (top, scaled);
}

float kernelCutoffCeiling (float cutoffHz, int32_t kernel, double sampleRate) noexcept
{
    const float fs = static_cast<float> (sampleRate);
    float c = clampFilterCutoff (cutoffHz, sampleRate);
    // Ceilings: kernels 1, 32 and 37 at 0.315 fs, kernel 4 at 0.305 fs, kernels 5 and 6 at 0.295
    // fs, each no higher than 15800 Hz; at 44100 Hz the first is 13891.5 Hz, at 96000 Hz it is
    // 15800 Hz. Other kernels are only clamped to 20..top. kernelCutoffModel stores the same
    // ceilings.
    if (kernel == 1 || kernel == 32 || kernel == 37)
        c = std::min (c, std::min (0.315f * fs, 15800.0f));
    else if (kernel == 4)
        c = std::min (c, std::min (0.305f * fs, 15800.0f));
    else if (kernel == 5 || kernel == 6)
        c = std::min (c, std::min (0.295f * fs, 15800.0f));
    // Keeps the 20 Hz floor even where a ceiling at a very low rate would fall below it.
    return std::max (c, 20.0f);
}

float kernelHighCutoffFactor (float cutoffHz, double sampleRate, int32_t kernel) noexcept
{
    // Kernels without a weight here give 0 at any cutoff. For the others the blend starts above
    // 0.145 fs and the smoothstep's argument reaches 1 at 0.335 fs, e.g. 6960 Hz and 16080 Hz at
    // 48000 Hz.
    float k = 0.0f;
    switch (kernel)
    {
        case 1: case 32: case 37: k = 0.105f; break;
        case 4: case 5: case 6:   k = 0.08f; break;
        case 22:                  k = 0.05f; break;
        case 28:                  k = 0.04f; break;
        default:                  return 0.0f;
    }
    const float fs = static_cast<float> (sampleRate);
    if (cutoffHz <= 0.145f * fs)
        return 0.0f;
    return k * smoothstepUnit ((cutoffHz - 0.145f * fs) / std::max (0.19f * fs, 1.0f));
}

KernelCutoffShape kernelCutoffShape (int32_t kernel, const FilterVoicing& v, float resonance, double sampleRate) noexcept
{
    // The shape is built without a pull and then given this resonance's pull; both steps are
    // public, so the pull alone can be redone when only the resonance changes.
    KernelCutoffShape k = kernelCutoffModel (kernel, v, sampleRate);
    setCutoffShapeResonance (k, kernel, v, resonance);
    return k;
}

void setCutoffShapeResonance (KernelCutoffShape& k, int32_t kernel, const FilterVoicing& v, float resonance) noexcept
{
    // Sets pulled and pull only for the kernels that have a pull; for the others it leaves them as
    // they are, which is false and 1 on a shape fresh from kernelCutoffModel.
    const float h = std::clamp (resonance, 0.0f, 1.0f);
    const bool strongResonance = v.resonanceCurveWeight > 1.0f;
    if (isLowpassKernel (kernel))
    {
        k.pulled = true;
        k.pull = strongResonance ? 1.0f - 0.035f * h : 1.0f + 0.018f * h;
    }
    else if (kernel == 7 || kernel == 8 || kernel == 9 || kernel == 29)
    {
        k.pulled = true;
        k.pull = strongResonance ? 1.0f + 0.026f * h : 1.0f - 0.01f * h;
    }
}

KernelCutoffShape kernelCutoffModel (int32_t kernel, const FilterVoicing& v, double sampleRate) noexcept
{
    KernelCutoffShape k;
    const float fs = static_cast<float> (sampleRate);
    k.top = topCutoff (sampleRate);
    // range and span both hold top - 20, but only span is floored at 1, matching
    // filterCutoffCurve, which multiplies by the raw difference and divides by the floored one.
    k.range = k.top - 20.0f;
    k.span = std::max (k.top - 20.0f, 1.0f);
    k.power = std::clamp (v.cutoffCurvePower, 0.62f, 1.55f);
    k.scale = v.cutoffScale;

    // capped starts true and is cleared only in the last branch, so exactly the kernels given a
    // ceiling are capped.
    k.capped = true;
    if (kernel == 1 || kernel == 32 || kernel == 37)
        k.ceiling = std::min (0.315f * fs, 15800.0f);
    else if (kernel == 4)
        k.ceiling = std::min (0.305f * fs, 15800.0f);
    else if (kernel == 5 || kernel == 6)
        k.ceiling = std::min (0.295f * fs, 15800.0f);
    else
        k.capped = false;

    switch (kernel)
    {
        case 1: case 32: case 37: k.highWeight = 0.105f; break;
        case 4: case 5: case 6:   k.highWeight = 0.08f; break;
        case 22:                  k.highWeight = 0.05f; break;
        case 28:                  k.highWeight = 0.04f; break;
        default:                  k.highWeight = 0.0f; break;
    }
    // highStart and highSpan are stored for every kernel; highCutoffFactorAt tests highWeight
    // against 0 first, so they matter only where it is nonzero.
    k.highStart = 0.145f * fs;
    k.highSpan = std::max (0.19f * fs, 1.0f);
    return k;
}

float filterInputStage (float input, const FilterSettings& working) noexcept
{
    // Looks up the model info, voicing and resonance curve and rebuilds the whole shape for this
    // one sample.
    const auto info = filterModelInfo (working.type);
    return filterInputStage (input, working, info, filterVoicing (working.type),
                             resonanceCurve (working.resonance, info.kernel));
}

float filterInputStage (float input, const FilterSettings& working, const FilterModelInfo& info,
                        const FilterVoicing& v, float resonanceCurveValue) noexcept
{
    // Builds an InputStageShape on every call; a caller whose settings hold can keep the shape and
    // call the inline stage directly.
    return filterInputStage (input, inputStageShape (working, info, v, resonanceCurveValue));
}

InputStageShape inputStageShape (const FilterSettings& working, const FilterModelInfo& info, const FilterVoicing& v,
                                 float resonanceCurveValue) noexcept
{
    using Saturator = InputStageShape::Saturator;
    const int model = resolveFilterModel (working.type);
    // Drive is clamped to 0..1; resonance is used as given, so the MS20 terms below see it
    // unclamped.
    const float b = std::clamp (working.drive, 0.0f, 1.0f);
    const bool ms20 = isMs20Kernel (info.kernel);
    // e is the resonance term: resonanceCurveWeight times the kernel's curve value, or for MS20
    // kernels times 0.22 of the raw resonance.
    const float e = v.resonanceCurveWeight * (ms20 ? 0.22f * working.resonance : resonanceCurveValue);

    // q fades in the clean-drive voicing: the input is scaled by (1 - q u) before the saturator and
    // by (1 + q t) after it, so a clean setting works the saturator less at nearly the same level.
    const float q = 1.0f - smoothstepUnit ((b - 0.06f) / 0.28f);

    // Models 4..7 and the Pro TPT and warm families share the warm-group u and t, and also its r
    // and o unless the model is multi-output.
    const bool warmGroup = (model >= 4 && model <= 7) || info.family == FilterFamily::proTpt
                           || info.family == FilterFamily::warm;
    // Defaults for the remaining models: u and t set the clean-drive scaling, r and o the gain,
    // and w an offset only the MG models use.
    float u = 0.26f, t = 0.18f, r = 1.0f, o = 0.1f, w = 0.0f;
    if (isMgModel (model))
    {
        u = 0.44f; t = 0.38f; r = 1.13f; o = 0.15f; w = 0.12f;
    }
    else if (isMs20Model (model))
    {
        u = 0.44f; t = 0.38f; r = 1.1f; o = 0.1f;
    }
    else
    {
        if (warmGroup)
        {
            u = 0.34f; t = 0.25f;
        }
        if (isMultiOutputModel (model))
        {
            r = 1.06f; o = 0.11f;
        }
        else if (warmGroup)
        {
            r = 1.04f; o = 0.085f;
        }
    }

    // Example: with q = 1, u = 0.26, r = 1, inputGain 1 and e = 0 the gain is 0.74.
    InputStageShape k;
    // y = (1 - q u) r inputGain (1 + o e) x
    k.gain = (1.0f - q * u) * r * v.inputGain * (1.0f + o * e);

    float lossC = 0.19f, lossB = 0.018f;
    // Saturator branches are tested in this order and the first match wins: MG model, MS20 model,
    // warm family, Pro TPT family or kernels 4..6, multi-output model, then the plain clip.
    if (isMgModel (model))
    {
        // softClipResonant (y + w b + 0.02 e, 1.12 b + 0.16 e + 0.18 driveColour, 0.66 + 0.18 e + 0.12 asymmetry)
        k.saturator = Saturator::resonant;
        k.offset = w * b;
        k.offset2 = 0.02f * e;
        const float rb = 1.12f * b + 0.16f * e + 0.18f * v.driveColour;
        const float rc = 0.66f + 0.18f * e + 0.12f * v.asymmetry;
        // Example: rb = 0.5 gives preGain 1 + 0.9 + 0.9 = 2.8, postGain 1.08 and outGain 0.985.
        k.preGain = 1.0f + 1.8f * rb + 3.6f * rb * rb;
        k.bias = 0.035f * rc;
        k.postGain = 0.92f + 0.32f * rb;
        k.outGain = 0.96f + 0.05f * rb;
        lossC = 0.32f;
        lossB = 0.03f;
    }
    else if (isMs20Model (model))
    {
        k.saturator = Saturator::offset;
        k.offset = 0.024f * working.resonance;
        // The MS20 offsets use the raw resonance rather than e, and the clip's asymmetry comes
        // straight from the voicing.
        k.offsetClip = offsetClipShape (0.92f * b + 0.2f * working.resonance + 0.1f * v.driveColour, v.asymmetry);
    }
    else if (info.family == FilterFamily::warm)
    {
        // R(clip(((0.82 b + 1 + 0.2 e) y + 0.014 e) 0.8))
        k.saturator = Saturator::warm;
        k.preGain = 0.82f * b + 1.0f + 0.2f * e;
        k.bias = 0.014f * e;
    }
    else if (info.family == FilterFamily::proTpt || info.kernel == 4 || info.kernel == 5 || info.kernel == 6)
    {
        // driveSoftClipEven (y + 0.018 e, 0.14 e + 0.78 b, e)
        k.saturator = Saturator::even;
        k.offset = 0.018f * e;
        // evenDrive is clamped to 0..1, so preGain stays within 1..1.95 and postGain within
        // 0.78..0.88.
        k.evenDrive = std::clamp (0.14f * e + 0.78f * b, 0.0f, 1.0f);
        k.preGain = 1.0f + 0.95f * k.evenDrive;
        k.bias = 0.018f + 0.012f * e;
        k.postGain = 0.78f + 0.1f * k.evenDrive;
    }
    else if (isMultiOutputModel (model))
    {
        k.saturator = Saturator::offset;
        k.offsetClip = offsetClipShape (0.68f * b + 0.1f * e, 0.12f * e + 0.18f);
        // Multi-output models keep the default resonance loss but lower the drive loss coefficient
        // to 0.16.
        lossC = 0.16f;
    }
    else
    {
        // R(clip(0.95 y (2.2 b² + 1.55 b + 1 + 0.14 e)))
        k.saturator = Saturator::plain;
        k.preGain = 2.2f * b * b + 1.55f * b + 1.0f + 0.14f * e;
    }

    // clean and driveLift multiply the saturator's output and loss divides it; e.g. an MG model at
    // full drive with e = 0 divides by 1.32 and multiplies by 1.16 and its clean term.
    k.clean = 1.0f + q * t;
    k.driveLift = 1.0f + 0.16f * b;
    k.loss = 1.0f + lossC * b + lossB * e;
    return k;
}
} // namespace rsq::dsp
