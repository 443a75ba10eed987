/*
 * Runs a nonlinear two-pole Sallen-Key style core that yields low, band and high outputs, plus
 * oversampled mono and stereo wrappers around it. sallenKeyCoefficients turns cutoff, resonance
 * and drive into clamped values once per sample rate. sallenStep advances an SvfCoreState by one
 * sub-step and clears the state when a pole turns non-finite. The oversampled paths compute the
 * factor from resonance, drive and quality, build a sub-step closure at n times the sample rate,
 * and hand it to the shared oversampling runners with a mean weight of 0.32.
 */
#include "dsp/filters/SallenKeyCore.h"

#include "dsp/filters/FilterFastMath.h"
#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/SvfCores.h"
#include "dsp/filters/ZeroDelaySvf.h"

namespace rsq::dsp
{
namespace
{
    // Both the mono and the stereo runner receive this same mean weight, so the two paths blend
    // their sub-steps identically.
    constexpr float sallenMeanWeight = 0.32f;

    // Forced inline so the two-channel sub-step loop can overlap both channels.
    [[gnu::always_inline]] inline FilterBands sallenStep (SvfCoreState& state, float input, const SallenKeyCoefficients& k) noexcept;
} // namespace

SallenKeyCoefficients sallenKeyCoefficients (float cutoffHz, float resonance, float drive, float rate) noexcept
{
    SallenKeyCoefficients k;
    k.r = std::clamp (resonance, 0.0f, 0.99f);
    k.d = std::clamp (drive, 0.0f, 1.0f);
    // The cutoff is scaled by 0.9, then clamped between 20 Hz and the lower of 40% of the rate and
    // 19 kHz. The oversampled paths pass n times the sample rate as the rate, which raises that
    // ceiling.
    const float cutoff = std::clamp (0.9f * cutoffHz, 20.0f, std::min (0.4f * rate, 19000.0f));
    // This is a prewarped tangent of π times the normalised cutoff, clamped to 0.0001..0.255. For
    // example, 900 Hz at 48 kHz gives about tan(0.0589) ≈ 0.059.
    const float t = fastTan (std::numbers::pi_v<float> * std::clamp (cutoff / rate, 0.0001f, 0.255f));
    // The one-pole gain t / (1 + t): 0.059 becomes about 0.0557.
    k.a = std::clamp (t / (1.0f + t), 0.001f, 0.64f);
    // The second pole is faster as the resonance rises: r = 0.5 gives 1.12 * 0.0557 ≈ 0.0624,
    // capped at 0.76.
    k.a2 = std::clamp ((0.52f * k.r + 0.86f) * k.a, 0.001f, 0.76f);
    return k;
}

FilterBands sallenKeyStep (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                           float rate) noexcept
{
    return sallenStep (state, input, sallenKeyCoefficients (cutoffHz, resonance, drive, rate));
}

namespace
{
[[gnu::always_inline]] inline FilterBands sallenStep (SvfCoreState& state, float input, const SallenKeyCoefficients& k) noexcept
{
    const float r = k.r;
    const float d = k.d;
    const float a = k.a;

    float& s1 = state.s1;
    float& s2 = state.s2;
    // Feedback from the difference of the two poles, driven through an offset clip.
    const float v = r * (s1 - s2);
    const float w = 0.16f * r + 0.18f;
    // The feedback is the pole difference, scaled up by drive, then passed through an offset soft
    // clip whose offset grows with resonance and drive.
    const float fb = driveSoftClipOffset ((0.8f * d + 1.2f) * v, 0.32f * r + 0.55f * d, w);

    const float c = rationalSoftClipped (((0.62f * d + 1.0f) * input - (r * s2 * (0.38f * d + 0.86f) - (0.92f * d + 1.76f) * v)
                                          + (0.2f * r + 0.18f) * fb) * 0.86f);

    // Both poles saturate softly at a ceiling that grows with the resonance.
    const float ceiling = 9.5f * r + 2.8f;
    s1 = ceiling * fastTanh ((s1 + a * ((0.12f * d + 0.42f) * v + c - s1)) / ceiling);
    const float a2 = k.a2;
    // s2 reads the s1 just updated on the line above, so swapping these two updates would change
    // the response.
    s2 = ceiling * fastTanh ((s2 + a2 * ((s1 - s2) * r * (0.08f * d + 0.54f) + s1 - s2)) / ceiling);

    // Either pole turning non-finite clears the whole state, including the previous input, and
    // yields silent bands.
    if (! (std::isfinite (s1) && std::isfinite (s2)))
    {
        state = {};
        return {};
    }

    // Normalises the outputs as resonance and drive grow: r = 0.5 and d = 0 give 1 / 1.075 ≈ 0.93.
    const float m = 1.0f / (0.3f * r * r + 1.0f + 0.055f * d);
    const float low = rationalSoftClipped (((0.18f * r + 1.0f) * s2 + 0.035f * fb) * 0.88f);
    const float band = rationalSoftClipped (((s1 - s2) * (2.1f * r + 2.55f) + w * fb) * 0.88f);
    const float high = rationalSoftClipped ((c - (0.06f * r + 0.92f) * low - (0.09f * r + 0.42f) * band) * 0.68f);
    return { low * m, band * m, high * m };
}
} // namespace

namespace
{
auto sallenSubStep (SvfCoreState& state, const CoreLane& lane, double sampleRate, int n) noexcept
{
    // The coefficients are worked out once per sample at the oversampled rate. The closure holds
    // state by reference, so it must not outlive the call that uses it.
    const auto k = sallenKeyCoefficients (lane.cutoffHz, lane.resonance, lane.drive, static_cast<float> (n * sampleRate));
    return [&state, k] (float x) noexcept { return sallenStep (state, x, k); };
}
} // namespace

FilterBands sallenKeyOversampled (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                                  double sampleRate, int quality) noexcept
{
    const int n = filterOversamplingFactor (resonance, drive, quality, OversamplingRule::sallenKey);
    return runOversampled (state.previousInput, input, n, sallenMeanWeight,
                           sallenSubStep (state, { input, cutoffHz, resonance, drive }, sampleRate, n));
}

BandsPair sallenKeyOversampledStereo (StatePair<SvfCoreState> s, const std::array<CoreLane, 2>& lanes, double sampleRate,
                                      int quality) noexcept
{
    const auto& [l, r] = lanes;
    const int n = filterOversamplingFactor (l.resonance, l.drive, quality, OversamplingRule::sallenKey);
    // The factor is taken from the left lane alone. When the right lane's factor differs, each
    // channel runs its own mono oversampled path instead.
    if (n != filterOversamplingFactor (r.resonance, r.drive, quality, OversamplingRule::sallenKey))
        return { sallenKeyOversampled (*s[0], l.input, l.cutoffHz, l.resonance, l.drive, sampleRate, quality),
                 sallenKeyOversampled (*s[1], r.input, r.cutoffHz, r.resonance, r.drive, sampleRate, quality) };
    return runOversampledStereo (s[0]->previousInput, s[1]->previousInput, l.input, r.input, n, sallenMeanWeight,
                                 sallenSubStep (*s[0], l, sampleRate, n), sallenSubStep (*s[1], r, sampleRate, n));
}
} // namespace rsq::dsp
