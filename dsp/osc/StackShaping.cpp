/*
 * Turns the oscillator settings into a per-sample shaping recipe once, then applies it to each
 * summed stack channel. The recipe is an optional drive, hard clip or single mirror fold, then a
 * bass and treble tone stage, then a final rationalTanh. makeStackShaping must run before either
 * shaping call. shapeStackChannel handles one channel using memories the caller keeps.
 * shapeStackPair handles both channels, in SSE lanes unless the form is drive. The memories carry
 * over between calls, so each channel needs its own set.
 */
#include "dsp/osc/StackShaping.h"

#include "dsp/osc/PhaseLanes.h"
#include "dsp/osc/RationalTanh.h"
#include "dsp/osc/WaveShaping.h"

#include <algorithm>

namespace rsq::dsp
{
StackShaping makeStackShaping (const OscillatorSettings& settings) noexcept
{
    StackShaping shaping;
    // Both amounts are clamped to 0..1. Only Asymmetric Clip reads A2, as the bias 2·A2 − 1, which
    // maps 0..1 onto −1..+1; for example, A2 0.25 gives −0.5.
    const float A1 = std::clamp (settings.shapeAmount1, 0.0f, 1.0f);
    const float A2 = std::clamp (settings.shapeAmount2, 0.0f, 1.0f);
    shaping.A1 = A1;

    const auto type = static_cast<ShapeType> (settings.shapeType);
    if (type == ShapeType::softDrive)
    {
        shaping.form = StackShaping::Form::drive;
        shaping.drive = makeSoftDrive (A1, 0.24f);
    }
    else if (type == ShapeType::hardClip)
    {
        shaping.form = StackShaping::Form::hardClip;
        // The clip level falls as the amount rises: A1 0 gives 0.86 and A1 1 gives 0.62.
        shaping.threshold = 0.86f - 0.24f * A1;
    }
    else if (type == ShapeType::mirrorFold)
    {
        shaping.form = StackShaping::Form::mirrorFold;
        // The reflection point falls from 0.78 at A1 0 to 0.50 at A1 1.
        shaping.threshold = 0.78f - 0.28f * A1;
    }
    else if (type == ShapeType::asymmetricClip)
    {
        shaping.form = StackShaping::Form::drive;
        shaping.drive = makeSoftDrive (A1, 2.0f * A2 - 1.0f);
    }
    else if (A1 > 0.001f)
    {
        // The stack has no counterpart of the other modes: they act as a light drive.
        shaping.form = StackShaping::Form::drive;
        // Unlisted types with A1 at or below 0.001 stay Form::none, so only the tone stage shapes
        // them.
        shaping.drive = makeSoftDrive (0.55f * A1, 0.12f);
    }

    const float M = std::clamp (settings.morph, 0.0f, 1.0f);
    const float D = std::clamp (settings.unisonDetune, 0.0f, 1.0f);
    const float S = std::clamp (settings.stereoSpread, 0.0f, 1.0f);
    shaping.bass = std::clamp (settings.toneBass, -1.0f, 1.0f);
    shaping.treble = std::clamp (settings.toneTreble, -1.0f, 1.0f);
    // More morph, detune and spread tame the treble lift. For example, M 1, D 1 and S 0 sum to
    // 0.18, which gives a damping of 0.82.
    shaping.trebleDamping = 1.0f - std::clamp (0.075f * M + 0.105f * D + 0.045f * S, 0.0f, 0.24f);
    return shaping;
}

float shapeStackChannel (const StackShaping& shaping, float x, float& toneLow, float& toneHigh, float& driveMemory) noexcept
{
    const float A1 = shaping.A1;
    switch (shaping.form)
    {
        case StackShaping::Form::drive:
            x = softDriveStep (shaping.drive, x, driveMemory);
            break;
        case StackShaping::Form::hardClip:
            // Gain rises to 2.7 at A1 1 before the clamp to ±threshold, and rationalTanh then
            // rounds the flat top.
            x = rationalTanh (std::clamp ((1.0f + 1.7f * A1) * x, -shaping.threshold, shaping.threshold));
            break;
        case StackShaping::Form::mirrorFold:
        {
            // One reflection at +-t.
            const float t = shaping.threshold;
            // With t 0.78, x 1.0 reflects to 0.56 and x −1.0 to −0.56; values inside ±t pass
            // unchanged.
            const float f = x > t ? 2.0f * t - x : (x < -t ? -2.0f * t - x : x);
            // The folded part is saturated and mixed with the dry x, whose weight drops from 1 at
            // A1 0 to 0.65 at A1 1.
            x = rationalTanh (rationalTanh ((1.0f + 0.42f * A1) * f) * (0.42f + 0.4f * A1) + (1.0f - 0.35f * A1) * x);
            break;
        }
        case StackShaping::Form::none:
            break;
    }

    // Bass from a slow one-pole; treble cuts or lifts what a fast one-pole misses.
    toneLow = toneLow + 0.0058f * (x - toneLow);
    const float c = x + 1.12f * shaping.bass * toneLow;
    toneHigh = toneHigh + 0.08f * (c - toneHigh);
    const float treble = shaping.treble;
    // The treble sign picks the branch. Negative treble fades from c toward the lowpassed value,
    // so treble −1 keeps 0.18 of the difference. Positive or zero treble adds the difference
    // scaled by (0.82·treble + 0.1)·damping, so even treble 0 lifts it by 0.1.
    const float g = treble < 0.0f ? toneHigh + (1.0f + 0.82f * treble) * (c - toneHigh)
                                  : c + (0.82f * treble + 0.1f) * (c - toneHigh) * shaping.trebleDamping;
    return rationalTanh (g);
}
} // namespace rsq::dsp

namespace rsq::dsp
{
void shapeStackPair (const StackShaping& shaping, StereoSample& out, float left, float right,
                     std::array<float, 2>& toneLow, std::array<float, 2>& toneHigh, std::array<float, 2>& driveMemory) noexcept
{
    // Drive keeps per-channel memory and has no lane form here, so it falls back to two scalar
    // calls.
    if (shaping.form == StackShaping::Form::drive)
    {
        // The drive's tanh has no lane form: channel by channel.
        out.left = shapeStackChannel (shaping, left, toneLow[0], toneHigh[0], driveMemory[0]);
        out.right = shapeStackChannel (shaping, right, toneLow[1], toneHigh[1], driveMemory[1]);
        return;
    }

    using namespace lanes;
    const float A1 = shaping.A1;
    // Lanes 2 and 3 carry zeros that are never read back.
    F4 x = _mm_setr_ps (left, right, 0.0f, 0.0f);
    if (shaping.form == StackShaping::Form::hardClip)
    {
        x = rationalTanh (clamp (mul (set1 (1.0f + 1.7f * A1), x), set1 (-shaping.threshold), set1 (shaping.threshold)));
    }
    else if (shaping.form == StackShaping::Form::mirrorFold)
    {
        const float t = shaping.threshold;
        // The lower reflection is applied first and the upper one overrides it, which matches the
        // scalar nested choice because x cannot be both above t and below −t.
        const F4 inner = select (_mm_cmplt_ps (x, set1 (-t)), sub (set1 (-2.0f * t), x), x);
        const F4 f = select (_mm_cmpgt_ps (x, set1 (t)), sub (set1 (2.0f * t), x), inner);
        x = rationalTanh (add (mul (rationalTanh (mul (set1 (1.0f + 0.42f * A1), f)), set1 (0.42f + 0.4f * A1)),
                               mul (set1 (1.0f - 0.35f * A1), x)));
    }

    const auto loadPair = [] (const std::array<float, 2>& pair) {
        // This reads the two adjacent floats as one 64-bit value into lanes 0 and 1 and zeroes the
        // upper lanes; storePair writes back only those two lanes.
        return _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (pair.data())));
    };
    const auto storePair = [] (std::array<float, 2>& pair, F4 v) {
        _mm_store_sd (reinterpret_cast<double*> (pair.data()), _mm_castps_pd (v));
    };
    F4 low = loadPair (toneLow);
    low = add (low, mul (set1 (0.0058f), sub (x, low)));
    const F4 c = add (x, mul (set1 (1.12f * shaping.bass), low));
    F4 high = loadPair (toneHigh);
    high = add (high, mul (set1 (0.08f), sub (c, high)));
    const float treble = shaping.treble;
    const F4 g = treble < 0.0f ? add (high, mul (set1 (1.0f + 0.82f * treble), sub (c, high)))
                               : add (c, mul (mul (set1 (0.82f * treble + 0.1f), sub (c, high)), set1 (shaping.trebleDamping)));
    storePair (toneLow, low);
    storePair (toneHigh, high);
    // _mm_store_ps needs a 16-byte aligned destination.
    alignas (16) float y[4];
    _mm_store_ps (y, rationalTanh (g));
    out.left = y[0];
    out.right = y[1];
}
} // namespace rsq::dsp
