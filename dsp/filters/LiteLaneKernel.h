#pragma once

#include "dsp/filters/LaneMath.h"
#include "dsp/filters/LiteLaneBatch.h"

// The lane kernel of the Lite models, written once for any vector width: the input drive, one or
// two plain state-variable stages, the model's output blend and the treble tilt. Each line performs,
// lane by lane, the float operations of the scalar model in the same order (no fused multiply-add is
// enabled for either width), so every lane gives the scalar model's bits. The batch's kind picks the
// model's lines. Included by one file per instruction set; everything here has internal linkage so
// no copy is shared between them.
namespace rsq::dsp
{
namespace
{
template <int width>
struct LiteLaneKernel : LaneBatchView<width, LiteLaneBatch>
{
    using Math = LaneMath<width>;
    using View = LaneBatchView<width, LiteLaneBatch>;
    using View::b, View::load, View::store, View::k, View::multiOutputStep, View::offsetClip;
    using typename View::Bands;
    using typename Math::V;
    using typename Math::M;
    using Math::clamp, Math::finite, Math::limitState, Math::pick, Math::rational, Math::rationalClipped, Math::splat, Math::tanh;

    // asymmetricSoftClipGained, its pre-gain at clip0.
    V asymmetric (V v) const noexcept
    {
        const V c = clamp (k (LiteConstant::clip0) * v, -2.8f, 2.8f);
        const V a = c / pick (c >= 0.0f, 1.0f + 0.42f * c, 1.0f - 0.18f * c);
        return rationalClipped (0.94f * (a + 0.018f * c * c));
    }

    // softClipResonant: pre-gain, offset term, post-gain and output gain from clip0 on.
    V resonant (V v) const noexcept
    {
        using namespace LiteConstant;
        const V u = k (clip0) * v;
        return rationalClipped ((u + 0.012f * u * u + k (clip0 + 1)) * k (clip0 + 2)) * k (clip0 + 3);
    }

    // driveSoftClipEven: pre-gain, clamped drive, even bias and post-gain from clip0 on.
    V even (V v) const noexcept
    {
        using namespace LiteConstant;
        const V u = k (clip0) * v;
        return rationalClipped ((u + (u * u - 0.18f) * k (clip0 + 1) * k (clip0 + 2)) * k (clip0 + 3));
    }

    static_assert (int { LiteConstant::bandGain } == int { SvfSolveConstant::count }
                       && int { LiteConstant::bandClip } == SvfSolveConstant::count + 1,
                   "the band's gain and clip follow the solve's slots");

    // One multi-output stage on its constants from `base` on, its bands also kept in the stage's
    // output fields.
    Bands stage (V input, int base, V (&s)[5]) const noexcept
    {
        const Bands bands = multiOutputStep (input, base, s[0], s[1]);
        s[2] = bands.low;
        s[3] = bands.band;
        s[4] = bands.high;
        return bands;
    }

    void run() const noexcept
    {
        using namespace LiteConstant;
        const V zero = splat (0.0f);
        const V input = load (b.input);
        V sa[5], sb[5];
        for (int i = 0; i < 5; ++i)
        {
            sa[i] = load (b.stage[0][i]);
            sb[i] = load (b.stage[1][i]);
        }

        const V w = rationalClipped (k (inputGain) * input);
        V p;
        switch (b.kind)
        {
            case LiteKind::diodeSvf24:
            {
                const Bands a = stage (asymmetric (w), stageA, sa);
                const Bands s = stage (a.low + 0.12f * a.band, stageB, sb);
                p = rationalClipped (0.86f * (0.78f * s.low + 0.24f * a.low + k (outBand) * a.band + k (outInput) * w));
                break;
            }
            case LiteKind::mgLadder24:
            {
                const Bands a = stage (resonant (w), stageA, sa);
                const Bands s = stage (a.low, stageB, sb);
                p = rationalClipped (0.88f * (0.82f * s.low + 0.2f * a.low + k (outBand) * a.band + 0.04f * w));
                break;
            }
            case LiteKind::ms20Lowpass:
            {
                const Bands a = stage (offsetClip (w, clip0), stageA, sa);
                const Bands s = stage (a.low + 0.18f * a.band, stageB, sb);
                p = offsetClip (0.7f * s.low + 0.34f * a.low + k (outBand) * a.band, outClip0);
                break;
            }
            case LiteKind::ms20Highpass:
            {
                const Bands a = stage (offsetClip (w, clip0), stageA, sa);
                const Bands s = stage (a.high - 0.08f * a.band, stageB, sb);
                p = rationalClipped (0.82f * (0.76f * s.high + 0.28f * a.high + k (outBand) * a.band));
                break;
            }
            case LiteKind::sallenLp12:
            {
                const Bands a = stage (rationalClipped (0.9f * w), stageA, sa);
                const Bands s = stage (a.low, stageB, sb);
                p = rationalClipped (0.92f * (k (outBand) * a.band + 0.76f * s.low + 0.3f * a.low));
                break;
            }
            case LiteKind::proTptLp12:
            {
                const Bands a = stage (even (w), stageA, sa);
                p = rationalClipped (0.96f * (k (outBand) * a.band + 0.94f * a.low + 0.025f * w));
                break;
            }
            default: // warmTptLp12
            {
                const Bands a = stage (rationalClipped (k (clip0) * w), stageA, sa);
                p = rationalClipped (0.76f * (k (outBand) * a.band + 0.92f * a.low + 0.03f * w));
                break;
            }
        }

        // A non-finite input clears both stages and gives silence, leaving the tilt where it was.
        const M inputOk = finite (input);
        for (int i = 0; i < 5; ++i)
        {
            store (b.stage[0][i], pick (inputOk, sa[i], zero));
            store (b.stage[1][i], pick (inputOk, sb[i], zero));
        }

        // Treble tilt around a slow one-pole, then one clip.
        const V storedTilt = load (b.tiltState);
        const V tiltState = storedTilt + 0.06f * (p - storedTilt);
        const V t = (p + k (tilt) * (p - tiltState)) * k (tiltGain);
        const M sound = finite (t);
        store (b.tiltState, pick (inputOk, pick (sound, tiltState, zero), storedTilt));
        const V out = clamp (rational (clamp (t, -2.4f, 2.4f)), -1.12f, 1.12f);
        store (b.output, pick (inputOk & sound, out, zero));
    }
};
} // namespace
} // namespace rsq::dsp
