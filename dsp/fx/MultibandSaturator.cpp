/*
 * Runs the five-band saturator on each channel. process blends the dry input with processChannel,
 * which gets a separate SaturatorBandState for each channel. processChannel splits the input with
 * cascaded one-pole pairs and drives every band through driveBand. It then weights and sums the
 * bands, adds type-specific voicing from three more one-poles, and applies the level and output
 * gain before clamping to 1.45. All coefficients depend on sampleRate, which the constructor sets
 * through prepare. The drive low-pass and the output gain are recomputed only when the clamped
 * global drive or the dB gain changes.
 */
#include "dsp/fx/MultibandSaturator.h"

#include "dsp/filters/FilterFastMath.h"
#include "dsp/fx/DistortionFastMath.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
constexpr float pi = 3.14159265358979323846f;
// A mix at or below this passes the input through untouched and advances no filter state.
constexpr float silentMix = 0.00001f;
// The wet output of each channel is clamped to plus or minus this value before it is mixed.
constexpr float outputLimit = 1.45f;

// clang-format off
constexpr float qualityGain[3] { 8.2f, 10.8f, 14.8f };               // Eco, Normal, High
// Both tables are indexed by type in SaturatorType order, 0 to 5; callers must clamp the type
// first. typeGain scales the pre-gain and levelFactor scales the final output.
constexpr float typeGain[6]    { 0.96f, 1.08f, 0.78f, 1.16f, 1.22f, 0.58f };
constexpr float levelFactor[6] { 0.93f, 0.89f, 0.9f, 0.88f, 0.86f, 0.92f };
// clang-format on

constexpr float splitHz[4] { 180.0f, 680.0f, 3200.0f, 7800.0f };

// Moves the state a fraction coefficient of the way toward x and returns the new state, so a
// nested call feeds the updated first stage into the second.
float onePole (float& state, float x, float coefficient) noexcept
{
    state += (x - state) * coefficient;
    return state;
}

float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

// The one variant index for the tables that single out "Tube Density".
size_t voicingVariant (int type) noexcept
{
    // Index 1 picks the 90 Hz body and 760 Hz presence coefficients; every other type uses index
    // 0.
    return type == static_cast<int> (SaturatorType::tubeDensity) ? 1 : 0;
}

bool stateIsFinite (const SaturatorBandState& s) noexcept
{
    // A sum is not finite as soon as any term is not; summed as a tree to keep the chain short.
    const float splits = ((s.split180a + s.split180b) + (s.split680a + s.split680b))
                         + ((s.split3200a + s.split3200b) + (s.split7800a + s.split7800b));
    return std::isfinite (splits + ((s.presence + s.body) + s.drive));
}
} // namespace

MultibandSaturator::MultibandSaturator() noexcept
{
    // The default 44100 rate is prepared here, so the coefficients are usable before any explicit
    // prepare.
    prepare (sampleRate);
}

float MultibandSaturator::bandCoefficient (float frequencyHz) const noexcept
{
    // The upper bound is 0.45 times the rate, 19845 Hz at 44100. Example: 180 Hz at 44100 gives 1
    // - exp(-0.02565), about 0.0253.
    const double f = std::clamp (static_cast<double> (frequencyHz), 20.0, 0.45 * sampleRate);
    const double c = 1.0 - std::exp (-2.0 * 3.14159265358979323846 * f / sampleRate);
    return static_cast<float> (std::clamp (c, 0.0001, 0.99));
}

float MultibandSaturator::softClip (float x, float k) noexcept
{
    // The soft curve peaks at 1 when x is 3; clamping at 2.4 keeps it rising, with sc(2.4) about
    // 0.997.
    return saturatorSoftCurve (std::clamp (k * x, -2.4f, 2.4f));
}

float MultibandSaturator::squareBoost (float x, float e, float c) noexcept
{
    // The c x squared term adds an asymmetric even component, and a negative c bends both
    // polarities downward. Example: x 1, e 1, c 0.55 gives 1.0407.
    return std::clamp (x + c * x * x * (0.018f + 0.056f * std::clamp (e, 0.0f, 1.0f)), -3.5f, 3.5f);
}

float MultibandSaturator::warmCurve (float x, float e) noexcept
{
    const float c = std::clamp (e, 0.0f, 1.0f);
    const float d = std::clamp ((0.86f + 0.38f * c) * x, -3.2f, 3.2f);
    const float f = std::clamp ((0.72f + 0.18f * c) * d, -2.4f, 2.4f);
    // The two blend weights always sum to 1; a larger e shifts weight toward the tanh term and
    // raises the inner gains.
    return fastTanh (0.42f * d) * (0.14f + 0.05f * c) + saturatorSoftCurve (f) * (0.86f - 0.05f * c);
}

float MultibandSaturator::fold (float x) noexcept
{
    // Each pass reflects about plus or minus 1. Inputs within plus or minus 7 end in range by
    // reflection alone, for example 2.5 becomes -0.5; anything larger falls to the clamp.
    for (int reflection = 0; reflection < 3; ++reflection)
    {
        if (x > 1.0f)
            x = 2.0f - x;
        else if (x < -1.0f)
            x = -2.0f - x;
    }
    return std::clamp (x, -1.0f, 1.0f);
}

float MultibandSaturator::driveBand (float x, float bandDrive, float globalAmount, int quality, int type) noexcept
{
    // The effective drive combines the band's own drive with 0.72 of the global share and is
    // capped at 1.
    const float e = std::clamp (bandDrive + 0.72f * globalAmount, 0.0f, 1.0f);
    // Example: Normal quality (10.8), warm tube (0.96) and e 0.5 give l = 6.184 x. The type must
    // already be within 0 to 5 for the typeGain lookup.
    const float l = (1.0f + e * qualityGain[std::clamp (quality, 0, 2)] * typeGain[type]) * x;
    const float o = 0.08f * e;

    float v = 0.0f;
    float w = 1.0f;
    switch (static_cast<SaturatorType> (type))
    {
        case SaturatorType::warmTube:
        {
            const float s = (0.84f + 0.2f * e) * l;
            const float m = std::clamp (s + s * s * (0.018f + 0.056f * e), -3.5f, 3.5f);
            const float t = std::clamp ((0.32f + o) * l * (0.34f + 0.16f * e), -2.4f, 2.4f);
            v = 0.64f * warmCurve (m, e) + 0.24f * saturatorSoftCurve (t) + 0.12f * fastTanh ((0.2f + o) * l);
            w = 1.08f;
            break;
        }
        case SaturatorType::analogDrive:
        {
            const float a = squareBoost ((1.06f + 0.34f * e) * l, e, -0.75f);
            v = 0.18f * softClip ((0.78f + 0.48f * e) * x, 0.66f) + 0.58f * warmCurve (a, e)
                + 0.24f * fastTanh ((0.56f + 0.2f * e) * a);
            w = 1.08f;
            break;
        }
        case SaturatorType::tubeDensity:
        {
            float b = squareBoost (0.68f * l, e, 0.55f);
            b = (0.52f + 0.16f * e) * std::clamp ((0.7f + 0.3f * e) * b + (0.26f + 0.18f * e) * x, -3.0f, 3.0f);
            const float d = std::clamp (b, -2.4f, 2.4f);
            const float f = std::clamp ((0.54f + 0.2f * e) * (0.42f + 0.12f * e) * x, -2.4f, 2.4f);
            const float i = std::clamp ((0.3f + 0.1f * e) * 0.34f * l, -2.4f, 2.4f);
            v = 0.08f * fastTanh (0.18f * l) + 0.26f * saturatorSoftCurve (i)
                + 0.62f * (0.22f * saturatorSoftCurve (f) + 0.78f * saturatorSoftCurve (d)) + 0.04f * x;
            w = 0.96f;
            break;
        }
        case SaturatorType::tubeStack:
        {
            const float c = softClip (squareBoost (0.92f * l, e, 0.7f), 0.72f + 0.24f * e);
            const float d = softClip ((1.24f + 0.58f * e) * c, 0.78f + 0.18f * e);
            v = 0.84f * d + 0.16f * fastTanh ((0.62f + 0.22f * e) * c);
            w = 1.18f;
            break;
        }
        case SaturatorType::foldWarmth:
        {
            const float b = fold ((1.08f + 0.18f * e) * l);
            const float g = softClip (squareBoost (0.44f * x, e, 0.45f), 0.68f);
            v = 0.14f * g + 0.24f * fastmath::sin (std::clamp ((0.76f + 0.12f * e) * pi * b, -pi, pi))
                + 0.62f * saturatorSoftCurve (std::clamp (0.96f * b, -2.4f, 2.4f));
            w = 1.35f;
            break;
        }
        case SaturatorType::airSatin:
        // Any type value outside the named cases falls through to the air satin curve.
        default:
        {
            const float u = std::clamp ((0.38f + 0.26f * e) * l, -0.48f * pi, 0.48f * pi);
            const float b = softClip (squareBoost (0.34f * l, e, -0.35f), 0.32f + 0.2f * e);
            v = 0.38f * b + 0.5f * fastmath::sin (u) + 0.12f * x;
            w = 0.72f;
            break;
        }
    }
    // v is divided by 1 + e w to even out the level, then blended from x toward it by 0.56 + 0.44
    // e. Even at e 0, 56 percent of the curved signal remains, and a non-finite result becomes 0.
    return finiteOrZero (x + (v / (1.0f + e * w) - x) * (0.56f + 0.44f * e));
}

float MultibandSaturator::processChannel (float x, SaturatorBandState& st, const SaturatorSettings& settings) noexcept
{
    const float lo = settings.lowDrive;
    const float mi = settings.midDrive;
    const float hi = settings.highDrive;
    const float ai = settings.airDrive;
    const float g = std::clamp (settings.globalDrive, 0.0f, 1.0f);
    // Type and quality are clamped so that every table lookup below stays in range; only the
    // global drive is clamped among the drives.
    const int type = std::clamp (settings.type, 0, 5);
    const int quality = std::clamp (settings.quality, 0, 2);
    const auto& c = coefficients;

    // Split: two one-poles per frequency, the second fed by the new first.
    const float l1 = onePole (st.split180b, onePole (st.split180a, x, c.split[0]), c.split[0]);
    const float l2 = onePole (st.split680b, onePole (st.split680a, x, c.split[1]), c.split[1]);
    const float l3 = onePole (st.split3200b, onePole (st.split3200a, x, c.split[2]), c.split[2]);
    const float l4 = onePole (st.split7800b, onePole (st.split7800a, x, c.split[3]), c.split[3]);
    const float low = l1;
    const float lowmid = l2 - l1;
    const float mid = l3 - l2;
    const float high = l4 - l3;
    const float air = x - l4;

    const auto drive = [] (float d) { return std::clamp (d, 0.0f, 1.12f); };
    const float dLow = driveBand (low, drive (1.04f * lo + 0.62f * g), 0.28f * g, quality, type);
    const float dLowmid = driveBand (lowmid, drive (0.45f * (mi + lo) + 0.7f * g), 0.38f * g, quality, type);
    const float dMid = driveBand (mid, drive (mi + 0.78f * g), 0.56f * g, quality, type);
    const float dHigh = driveBand (high, drive (0.86f * hi + 0.58f * g), 0.34f * g, quality, type);
    const float dAir = driveBand (air, drive (0.84f * ai + 0.42f * g), 0.16f * g, quality, type);

    // Base band weights follow the drive settings, and the switch below shifts them per type.
    float wLow = 1.0f + 0.12f * lo;
    float wAir = 0.92f + 0.22f * ai;
    float wHigh = 0.96f + 0.12f * std::clamp (hi - lo, -1.0f, 1.0f);
    float wLowmid = 0.98f + 0.08f * lo;
    float wMid = 1.02f + 0.12f * mi;
    switch (static_cast<SaturatorType> (type))
    {
        case SaturatorType::warmTube:
            wLow += 0.13f + 0.05f * g; wAir -= 0.04f; wHigh -= 0.06f + 0.04f * g; wLowmid += 0.08f;
            break;
        case SaturatorType::analogDrive:
            wHigh += 0.06f; wLowmid += 0.05f; wMid += 0.14f + 0.05f * g;
            break;
        case SaturatorType::tubeDensity:
            wLow += 0.1f; wAir -= 0.08f; wHigh -= 0.1f; wLowmid += 0.17f + 0.07f * g; wMid += 0.05f;
            break;
        case SaturatorType::tubeStack:
            wHigh += 0.04f; wLowmid += 0.1f; wMid += 0.2f;
            break;
        case SaturatorType::foldWarmth:
            wLow += 0.04f; wHigh += 0.11f; wMid += 0.1f;
            break;
        case SaturatorType::airSatin:
            wLow -= 0.08f; wAir += 0.24f + 0.12f * ai; wHigh += 0.08f; wLowmid -= 0.04f;
            break;
    }
    const float sum = wLowmid * dLowmid + wLow * dLow + wMid * dMid + wHigh * dHigh + wAir * dAir;

    // These undriven bands, scaled by their drive settings, are blended in parallel with the
    // driven sum.
    const float lowA = lowmid * lo;
    const float lowB = low * lo;
    const float airA = air * ai;
    float q;
    // The first three types take their low weight from a small table indexed by type; the others
    // use fixed weights, with air satin lifting the air share to 0.22.
    if (type <= static_cast<int> (SaturatorType::tubeDensity))
    {
        constexpr float lowWeight[3] { 0.18f, 0.13f, 0.21f };
        q = lowA * (0.04f + 0.035f * g) + lowWeight[type] * lowB + sum + 0.06f * airA;
    }
    else
    {
        const float airWeight = type == static_cast<int> (SaturatorType::airSatin) ? 0.22f : 0.06f;
        q = 0.018f * lowA + 0.055f * lowB + sum + airWeight * airA;
    }

    // Voicing one-poles, all fed by the summed bands.
    if (g != c.driveGlobal)
    {
        // The -1 sentinel matches no clamped g, so the first sample computes the coefficient.
        // Since c aliases coefficients, the drive one-pole below already reads the new value; g
        // 0.5 gives a 350 Hz corner.
        coefficients.driveGlobal = g;
        coefficients.drive = bandCoefficient (260.0f + 180.0f * g);
    }
    const size_t variant = voicingVariant (type);
    const float body = onePole (st.body, q, c.body[variant]);
    // hq keeps the part of q above the presence corner: q minus its own low-pass.
    const float hq = q - onePole (st.presence, q, c.presence[variant]);
    const float dl = onePole (st.drive, q, c.drive);

    const float dMidG = g * dMid;
    // k scales a g-weighted body term added at the output; only warm tube and tube density change
    // it.
    float k = 0.03f;
    switch (static_cast<SaturatorType> (type))
    {
        case SaturatorType::warmTube:
            k = 0.06f;
            q += (0.21f + 0.205f * g) * body + (0.07f + 0.06f * g) * dl + 0.09f * g * lowmid - (0.085f + 0.105f * g) * hq;
            break;
        case SaturatorType::analogDrive:
            q += (0.045f + 0.075f * g) * dl + (0.125f + 0.14f * g) * body + 0.11f * dMidG + 0.035f * g * dHigh
                 - (0.028f + 0.044f * g) * hq;
            break;
        case SaturatorType::tubeDensity:
            k = 0.085f;
            q += (0.255f + 0.23f * g) * body + (0.085f + 0.09f * g) * dl + 0.135f * g * dLowmid + 0.04f * dMidG
                 - (0.11f + 0.135f * g) * hq;
            break;
        case SaturatorType::tubeStack:
        {
            // Tube stack replaces q with a soft-clipped blend rather than adding to it, then
            // divides by 1 + 0.08 g.
            const float z = (q + (0.065f + 0.07f * g) * body + 0.06f * g * dLowmid + 0.135f * dMidG + 0.05f * g * dl
                             - 0.045f * g * hq)
                            * (1.0f + 0.14f * g) * (0.84f + 0.12f * g);
            q = saturatorSoftCurve (std::clamp (z, -2.4f, 2.4f)) / (1.0f + 0.08f * g);
            break;
        }
        // Fold warmth adds no voicing and keeps the summed bands as they are.
        case SaturatorType::foldWarmth:
            break;
        case SaturatorType::airSatin:
            q += (0.105f + 0.1f * g) * airA + 0.06f * g * dHigh + 0.025f * dMidG - 0.022f * g * body;
            break;
    }

    const float gainDb = std::clamp (settings.outputGain, -36.0f, 36.0f);
    // The 1000 dB sentinel lies outside the clamped range, so the first sample computes the
    // factor; 6 dB gives about 1.995.
    if (gainDb != c.outputGainDb)
    {
        coefficients.outputGainDb = gainDb;
        coefficients.outputGain = std::pow (10.0f, gainDb / 20.0f);
    }
    // Example: g 1 and midDrive 0 divide levelFactor by 1.14 before the output gain is applied.
    const float y = levelFactor[type] / (1.0f + 0.14f * g + 0.05f * mi) * c.outputGain * (k * g * body + q);
    // The reset happens after y is computed, so that sample returns 0 through the finiteness test,
    // and the next sample starts from zero state.
    if (! stateIsFinite (st))
        st = {};
    return std::isfinite (y) ? std::clamp (y, -outputLimit, outputLimit) : 0.0f;
}

StereoSample MultibandSaturator::process (StereoSample input, const SaturatorSettings& settings) noexcept
{
    // Only the top of the mix is capped here; values below 0 fall to the silence test.
    const float mix = std::min (settings.mix, 1.0f);
    if (! (mix > silentMix)) // below 0, at 0 or not a number
        return input;
    // A non-finite blend, for example from a non-finite input, becomes 0.
    const auto mixChannel = [mix] (float x, float y) { return finiteOrZero (x + mix * (y - x)); };
    return { mixChannel (input.left, processChannel (input.left, left, settings)),
             mixChannel (input.right, processChannel (input.right, right, settings)) };
}

void MultibandSaturator::reset() noexcept
{
    // Only the filter states are cleared; the cached coefficients stay valid.
    left = {};
    right = {};
}

void MultibandSaturator::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0; // NaN fails the test too
    for (size_t i = 0; i < 4; ++i)
        coefficients.split[i] = bandCoefficient (splitHz[i]);
    coefficients.body = { bandCoefficient (135.0f), bandCoefficient (90.0f) };
    coefficients.presence = { bandCoefficient (980.0f), bandCoefficient (760.0f) };
    // Both sentinels are restored, so the drive coefficient and the output gain are recomputed on
    // the next sample at the new rate.
    coefficients.driveGlobal = -1.0f;
    coefficients.outputGainDb = 1000.0f;
    // The old states belong to the previous coefficients; the first sample after prepare starts
    // from zero state.
    reset();
}
} // namespace rsq::dsp
