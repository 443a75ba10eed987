/*
 * Tests the per-model dispatch of VoiceFilter against step-by-step rebuilds from the public
 * helpers. It checks the prologue tuning against a table of worked values, the multi-output mixes
 * against two separately run state-variable stages, and the order of each voicing chain against
 * processModelSample. Whole-filter tests then sweep every model from 0 to 54 at each quality for
 * response shape, boundedness, self-oscillation on silence and recovery from a NaN sample. The
 * kernel-group clearing rule is also checked. Tests that rebuild a path copy the filter or its
 * states first, so the rebuilt run and the real run begin from identical state.
 */
#include "dsp/filters/KernelMixes.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/ModelDispatch.h"
#include "dsp/filters/SelfOscillation.h"
#include "dsp/filters/SvfCores.h"
#include "dsp/filters/VoiceFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace rsq::dsp
{
namespace
{
// Like the lite helper, but it also sets quality; treble and every other field keep their
// defaults.
FilterSettings settingsFor (int model, float cutoffHz, float resonance, float drive, int quality)
{
    FilterSettings s;
    s.type = model;
    s.cutoff = cutoffHz;
    s.resonance = resonance;
    s.drive = drive;
    s.quality = quality;
    return s;
}

// The first six fields are inputs to kernelTuning and the last four are its expected outputs. The
// sign picks the channel side; the voicing-chain test pairs -1 with channel 0. The side alone
// moves the kernel cutoff: model 3 at 2 kHz gets 1117.168 Hz on -1 and 1126.698 Hz on +1.
struct TuningCase
{
    int model;
    float resonance, drive, cutoffHz, sign;
    double sampleRate;
    float seed, effectiveResonance, kernelCutoffHz, dryBlend;
};

// Reference values worked out independently from the prologue's formulas in double precision.
// clang-format off
constexpr TuningCase tuningCases[] {
    {  3, 0.9f, 0.5f, 2000.0f, -1.0f, 48000, 0.00380767f, 0.9600000f, 1117.168f, 0.0000000f },
    {  3, 0.9f, 0.5f, 2000.0f, 1.0f, 48000, 0.00380767f, 0.9600000f, 1126.698f, 0.0000000f },
    {  0, 0.9f, 0.5f, 2000.0f, 1.0f, 48000, 0.00000000f, 0.9600000f, 1701.910f, 0.0000000f },
    {  1, 0.7f, 0.2f, 5000.0f, -1.0f, 44100, 0.00099619f, 0.9310258f, 4113.928f, 0.0000000f },
    {  7, 1.0f, 1.0f, 15000.0f, 1.0f, 44100, 0.00320000f, 0.9600000f, 11912.345f, 0.0210191f },
    {  7, 1.0f, 1.0f, 15000.0f, -1.0f, 44100, 0.00320000f, 0.9600000f, 11819.700f, 0.0205862f },
    { 11, 0.8f, 0.3f, 800.0f, 1.0f, 96000, 0.00209520f, 0.9600000f, 228.229f, 0.0000000f },
    { 18, 1.0f, 0.0f, 12000.0f, -1.0f, 48000, 0.00285600f, 0.9700000f, 9480.664f, 0.0016451f },
    { 19, 0.6f, 0.6f, 3000.0f, 1.0f, 48000, 0.00125161f, 0.8898460f, 2038.280f, 0.0000000f },
    {  1, 0.7f, 0.2f, 5000.0f, 1.0f, 44100, 0.00099619f, 0.9337156f, 4123.113f, 0.0000000f },
    { 19, 0.6f, 0.6f, 3000.0f, -1.0f, 48000, 0.00125161f, 0.8864666f, 2032.433f, 0.0000000f },
    { 20, 0.8f, 0.3f, 2500.0f, 1.0f, 48000, 0.00274995f, 0.9700000f, 1630.993f, 0.0000000f },
    {  5, 0.4f, 0.2f, 18000.0f, 1.0f, 48000, 0.00000000f, 0.4237517f, 14640.000f, 0.0358303f },
    {  6, 0.3f, 0.1f, 17000.0f, -1.0f, 44100, 0.00000000f, 0.2567340f, 13009.500f, 0.0736900f },
    { 38, 0.5f, 0.5f, 16000.0f, 1.0f, 44100, 0.00000000f, 0.3740840f, 13891.500f, 0.0814037f },
    { 43, 0.9f, 0.1f, 9000.0f, -1.0f, 96000, 0.00000000f, 0.6864000f, 6338.100f, 0.0000000f },
    { 12, 0.5f, 0.5f, 1000.0f, 1.0f, 48000, 0.00000000f, 0.6675032f, 1100.872f, 0.0000000f },
    { 30, 0.95f, 0.5f, 4000.0f, -1.0f, 48000, 0.00000000f, 0.8135162f, 4215.428f, 0.0000000f },
    {  4, 0.2f, 0.0f, 19000.0f, 1.0f, 44100, 0.00000000f, 0.0808704f, 13891.500f, 0.0529124f },
};
// clang-format on

TEST (ModelDispatch, PrologueTuningMatchesReference)
{
    for (const auto& k : tuningCases)
    {
        SCOPED_TRACE (testing::Message() << "model " << k.model << " side " << k.sign << " at " << k.sampleRate);
        // The voicing context is always built at quality 2 here, whatever the model.
        const auto voicing = makeFilterVoicingContext (settingsFor (k.model, k.cutoffHz, k.resonance, k.drive, 2), k.sampleRate);
        const KernelTuning t = kernelTuning (voicing, k.cutoffHz, k.sign, k.sampleRate);
        EXPECT_NEAR (t.seed, k.seed, 1e-7f);
        EXPECT_NEAR (t.resonance, k.effectiveResonance, 2e-6f);
        // The cutoff tolerance is relative: for 1117.168 Hz it is about 0.022 Hz.
        EXPECT_NEAR (t.cutoffHz, k.kernelCutoffHz, k.kernelCutoffHz * 2e-5f);
        EXPECT_NEAR (t.dryBlend, k.dryBlend, 2e-6f);
    }
}

// The multi-output mixes, written out per model as the table of the sixteen models gives them, against
// two independently run state-variable stages.
TEST (ModelDispatch, MultiOutputMixesFollowTheirModelFormulas)
{
    // Holds the low, band and high outputs of stage one, then stage two, plus the stage input x
    // and the raw resonance w that the mixes scale some terms by.
    struct Stages { float l1, b1, h1, l2, b2, h2, x, w; };
    using Mix = std::function<float (const Stages&)>;
    // a1 and a2 scale the cutoff of stage one and stage two, g is the gain before the final soft
    // clip, and k is that clip's scale.
    struct Row { int model; float a1, a2; Mix mix; float g, k; };
    const auto notch2 = [] (const Stages& s) { return s.l2 + s.h2; };
    const auto peak2 = [] (const Stages& s) { return (0.48f * s.w + 0.3f) * s.b2 + s.x; };
    // The table has sixteen rows, for models 22 to 37.
    const Row rows[] {
        { 22, 0.92f, 1.74f, [&] (const Stages& s) { return 0.66f * s.l1 + 0.56f * s.h2 - (0.06f * s.w + 0.08f) * s.b2; }, 0.82f, 0.86f },
        { 23, 1.0f, 1.32f, [&] (const Stages& s) { return (0.08f * s.w + 0.72f) * s.b2 + 0.58f * s.l1; }, 0.82f, 0.86f },
        { 24, 1.0f, 1.08f, [&] (const Stages& s) { return 0.7f * s.l1 + 0.32f * peak2 (s) + 0.22f * s.w * s.b2; }, 0.82f, 0.86f },
        { 25, 1.0f, 1.46f, [&] (const Stages& s) { return 0.62f * s.l1 + 0.48f * notch2 (s) - 0.1f * s.w * s.b2; }, 0.82f, 0.86f },
        { 26, 0.92f, 1.44f, [&] (const Stages& s) { return (0.12f * s.w + 0.64f) * s.b2 + 0.68f * s.h1; }, 0.82f, 0.86f },
        { 27, 0.92f, 1.18f, [&] (const Stages& s) { return 0.7f * s.h1 + 0.34f * peak2 (s) + 0.16f * s.w * s.b2; }, 0.82f, 0.86f },
        { 28, 0.92f, 1.62f, [&] (const Stages& s) { return 0.66f * s.h1 + 0.46f * notch2 (s); }, 0.82f, 0.86f },
        { 29, 0.82f, 1.72f, [&] (const Stages& s) { return (0.14f * s.w + 0.78f) * s.b2 + 0.64f * s.b1; }, 0.82f, 0.86f },
        { 30, 1.0f, 1.52f, [&] (const Stages& s) { return 0.72f * s.b1 + 0.5f * notch2 (s) - 0.12f * s.w * s.b2; }, 0.82f, 0.86f },
        { 31, 0.82f, 1.64f, [&] (const Stages& s) { return (0.46f * s.w + 0.42f) * s.b1 + 0.54f * s.x + (0.4f * s.w + 0.34f) * s.b2; }, 0.74f, 0.88f },
        { 32, 1.0f, 1.36f, [&] (const Stages& s) { return 0.46f * ((0.54f * s.w + 0.34f) * s.b1 + s.x) + 0.54f * notch2 (s) + 0.12f * s.w * s.b1; }, 0.82f, 0.86f },
        { 33, 0.82f, 1.86f, [&] (const Stages& s) { return 0.56f * (s.h1 + s.l1) + 0.52f * notch2 (s) - 0.08f * (s.b1 - s.b2); }, 0.74f, 0.86f },
        { 34, 0.78f, 1.88f, [&] (const Stages& s) { return 0.48f * s.b1 + 0.42f * s.l1 + 0.42f * s.h2; }, 0.82f, 0.86f },
        { 35, 0.78f, 1.58f, [&] (const Stages& s) { return 0.4f * s.l1 + 0.42f * peak2 (s) + 0.36f * s.h2 + 0.12f * s.w * s.b2; }, 0.82f, 0.86f },
        { 36, 0.78f, 1.76f, [&] (const Stages& s) { return 0.42f * s.l1 + 0.46f * notch2 (s) + 0.38f * s.h2; }, 0.82f, 0.86f },
        { 37, 1.0f, 1.42f, [&] (const Stages& s) { return 0.48f * s.b1 + 0.34f * peak2 (s) + 0.36f * notch2 (s); }, 0.74f, 0.88f },
    };

    constexpr double fs = 48000.0;
    constexpr float w = 0.7f, drive = 0.4f, fc = 1500.0f;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "model " << row.model);
        VoiceFilter filter;
        filter.prepare (fs);
        SvfState stage1, stage2;
        // The stage-one resonance factor is 0.86 only for models 29 and 31. The stage-two factor
        // is 0.94 only for 31 and 37.
        const float k1 = (row.model == 29 || row.model == 31) ? 0.86f : 0.78f;
        const float k2 = (row.model == 31 || row.model == 37) ? 0.94f : 0.82f;
        for (int i = 0; i < 24; ++i)
        {
            const float x = 0.6f * std::sin (0.37f * static_cast<float> (i)) + 0.2f;
            KernelInput in;
            in.model = row.model;
            in.kernel = filterKernelOf (row.model);
            in.sampleRate = fs;
            in.input = x;
            in.x = x;
            in.resonance = w;
            in.drive = drive;
            in.cutoffHz = fc;
            // Runs channel 1. That is why the end of the loop expects channel 0 untouched and
            // channel 1's second block moved.
            const KernelMix got = runKernelMix (filter, 1, in);

            // With w = 0.7, stage one gets 0.78·0.7 = 0.546 (clamped to 0.9 at most). Stage two
            // gets 0.82·0.7 + 0.018 = 0.592 (clamped to 0.92). For model 22 the stage cutoffs are
            // 1380 Hz and 2610 Hz.
            const auto a = multiOutputSvfStep (stage1, x, row.a1 * fc, std::clamp (k1 * w, 0.0f, 0.9f), fs);
            const auto b = multiOutputSvfStep (stage2, x, row.a2 * fc, std::clamp (k2 * w + 0.018f, 0.0f, 0.92f), fs);
            const Stages s { a.lowpass, a.bandpass, a.highpass, b.lowpass, b.bandpass, b.highpass, x, w };
            // Adds a drive-scaled dry leak, 0.026·0.4·x = 0.0104·x, before the clip.
            const float expected = softClip27Scaled (row.g * row.mix (s) + 0.026f * drive * x, row.k);
            ASSERT_NEAR (got.y, expected, 2e-6f) << "sample " << i;
            // The band outputs are stage one plus a fixed share of stage two: 0.3 for low and
            // high, 0.36 for band.
            ASSERT_NEAR (got.outs.lowpass, a.lowpass + 0.3f * b.lowpass, 2e-6f);
            ASSERT_NEAR (got.outs.bandpass, a.bandpass + 0.36f * b.bandpass, 2e-6f);
            ASSERT_NEAR (got.outs.highpass, a.highpass + 0.3f * b.highpass, 2e-6f);
        }
        // only the right channel's blocks were touched
        EXPECT_EQ (filter.svf[0][0].ic1, 0.0f);
        EXPECT_NE (filter.svf[1][1].ic1, 0.0f);
    }
}

// Steady-state gain of a sine through both channels of a playing filter (left channel measured).
float sineGain (int model, int quality, float frequencyHz, double fs = 48000.0)
{
    VoiceFilter filter;
    filter.prepare (fs);
    const FilterSettings s = settingsFor (model, 1000.0f, 0.1f, 0.1f, quality);
    filter.noteOn (s);
    constexpr float amplitude = 0.25f;
    // At 48 kHz the settle period is about 33 ms and the measurement covers 50 ms.
    constexpr int settle = 1600, measured = 2400;
    double sum = 0.0;
    for (int i = 0; i < settle + measured; ++i)
    {
        const auto phase = 2.0 * std::numbers::pi * frequencyHz * i / fs;
        const float in = amplitude * static_cast<float> (std::sin (phase));
        const auto out = filter.processSample ({ in, in }, s, 0.0f, 0.0f, 60);
        if (i >= settle)
            sum += out.left * out.left;
    }
    // Divides the output RMS by the input sine's RMS, 0.25/√2 ≈ 0.177, so 1 means unity gain.
    return static_cast<float> (std::sqrt (sum / measured) / (amplitude / std::numbers::sqrt2));
}

// With the cutoff knob at 1 kHz and little resonance, each model shows the response its descriptor
// names: lowpass models lose the top, highpass models the bottom, band models both sides, notch models
// dip and peak models rise in between.
TEST (ModelDispatch, EveryModelHasTheResponseItsDescriptorNames)
{
    // The cutoff sits at 1 kHz, and the sweep runs from well below it to well above it.
    constexpr float sweep[] { 30, 125, 250, 500, 1000, 2000, 5000, 14000 };
    constexpr int count = static_cast<int> (std::size (sweep));
    for (int model = 0; model < 55; ++model)
    {
        const int response = filterModelInfo (model).response;
        for (int quality = 0; quality <= 2; ++quality)
        {
            SCOPED_TRACE (testing::Message() << "model " << model << " quality " << quality);
            float g[count];
            for (int i = 0; i < count; ++i)
                g[i] = sineGain (model, quality, sweep[i]);
            const float low = g[0], high = g[count - 1];
            const float most = *std::max_element (g, g + count);
            // The smallest gain is taken only from the interior points, so a notch has to dip
            // between the two ends of the sweep.
            const float least = *std::min_element (g + 1, g + count - 1);
            for (float v : g)
                ASSERT_TRUE (std::isfinite (v));

            switch (response)
            {
                case FilterResponse::lowpass:  EXPECT_GT (low, 2.0f * high); break;
                // A highpass must beat its low end both at 14 kHz and at its best point.
                case FilterResponse::highpass: EXPECT_GT (high, 1.2f * low); EXPECT_GT (most, 2.5f * low); break;
                case FilterResponse::bandpass: EXPECT_GT (most, 3.0f * low); EXPECT_GT (most, 3.0f * high); break;
                case FilterResponse::notch:    EXPECT_LT (least, 0.5f * std::min (low, high)); break;
                case FilterResponse::peak:     EXPECT_GT (most, 1.25f * std::min (low, high)); break;
                // Any other response value is treated as multi-output, which only has to pass
                // audible sound.
                default:                       EXPECT_GT (most, 0.05f); break; // multi-output: it passes sound
            }
        }
    }
}

// Loud, changing input at full resonance and drive, both treble extremes: finite and within the clamp.
TEST (ModelDispatch, EveryModelStaysFiniteAndWithinTheFinalClamp)
{
    for (double fs : { 44100.0, 96000.0 })
        for (int model = 0; model < 55; ++model)
            for (int quality = 0; quality <= 2; ++quality)
            {
                SCOPED_TRACE (testing::Message() << "model " << model << " quality " << quality << " at " << fs);
                // Models 43 to 47 are held to the tighter bound of 1.1; every other model may
                // reach 1.12.
                const float limit = (model >= 43 && model <= 47) ? 1.1f : 1.12f;
                VoiceFilter filter;
                filter.prepare (fs);
                FilterSettings s = settingsFor (model, 300.0f, 1.0f, 1.0f, quality);
                filter.noteOn (s);
                std::uint32_t noise = 12345u;
                float worst = 0.0f;
                bool finite = true;
                for (int i = 0; i < 3000; ++i)
                {
                    // The cutoff rises exponentially over each block of 1000 samples. At i % 1000
                    // = 500 it is 20·√1000 ≈ 632 Hz; at 999 it is about 19.9 kHz.
                    s.cutoff = 20.0f * std::pow (1000.0f, static_cast<float> (i % 1000) / 1000.0f); // 20 Hz .. 20 kHz
                    // Treble flips between +1 and -1 every 1000 samples, so the three blocks see
                    // +1, -1, +1.
                    s.treble = (i / 1000) % 2 == 0 ? 1.0f : -1.0f;
                    // A linear congruential step that wraps modulo 2³². The seed is fixed, so
                    // every model hears the same noise.
                    noise = noise * 1664525u + 1013904223u;
                    // Keeps the top 24 bits, whose range 0 to 16777215 maps onto [-1, 1]. The
                    // input therefore spans ±6, with the channels in opposite sign.
                    const float n = static_cast<float> (noise >> 8) / 16777215.0f * 2.0f - 1.0f;
                    const float in = 6.0f * n;
                    const auto out = filter.processSample ({ in, -in }, s, 1.0f, 0.5f, 90);
                    finite = finite && std::isfinite (out.left) && std::isfinite (out.right);
                    worst = std::max ({ worst, std::abs (out.left), std::abs (out.right) });
                }
                EXPECT_TRUE (finite);
                EXPECT_LE (worst, limit);
            }
}

// Above the resonance threshold the self-oscillating models keep ringing on silence, the two channels
// a hair apart in pitch; the others settle.
TEST (ModelDispatch, SelfOscillatingModelsRingOnSilenceWithDetunedChannels)
{
    constexpr double fs = 44100.0;
    constexpr int halfSecond = 22050;
    // Mixes models expected to ring with models expected to settle. Which outcome applies is
    // decided below, not by this list.
    for (int model : { 1, 2, 3, 7, 10, 11, 18, 19, 20, 21, 0, 5, 49 })
        for (int quality : { 0, 2 })
        {
            SCOPED_TRACE (testing::Message() << "model " << model << " quality " << quality);
            VoiceFilter filter;
            filter.prepare (fs);
            const FilterSettings s = settingsFor (model, 800.0f, 1.0f, 0.0f, quality);
            filter.noteOn (s);
            double sumL = 0, sumR = 0, sqL = 0, sqR = 0, sqDiff = 0;
            for (int i = 0; i < 2 * halfSecond; ++i)
            {
                // About 11 ms of excitation, then silence. Only the second half second is
                // measured, well after the burst.
                const float in = i < 480 ? 0.3f * std::sin (0.1f * static_cast<float> (i)) : 0.0f;
                const auto out = filter.processSample ({ in, in }, s, 0.0f, 0.0f, 60);
                if (i < halfSecond)
                    continue;
                sumL += out.left;
                sumR += out.right;
                sqL += out.left * out.left;
                sqR += out.right * out.right;
                sqDiff += (out.left - out.right) * (out.left - out.right);
            }
            // AC RMS is the mean square minus the squared mean. The max with 0 keeps rounding from
            // taking a negative square root.
            const double acL = std::sqrt (std::max (0.0, sqL / halfSecond - (sumL / halfSecond) * (sumL / halfSecond)));
            const double acR = std::sqrt (std::max (0.0, sqR / halfSecond - (sumR / halfSecond) * (sumR / halfSecond)));
            // Models from 48 up must settle even where canSelfOscillate says otherwise.
            if (canSelfOscillate (filterKernelOf (model), model) && model < 48)
            {
                EXPECT_GT (acL, 3e-3);
                EXPECT_GT (acR, 3e-3);
                // If the channels rang in phase, L−R would be near zero. Requiring its RMS to
                // exceed half the smaller level shows that the pitches drift apart.
                EXPECT_GT (std::sqrt (sqDiff / halfSecond), 0.5 * std::min (acL, acR)); // drifting apart in phase
            }
            else
            {
                // A settled model must fall below 1e-5 RMS half a second after the burst.
                EXPECT_LT (acL, 1e-5);
                EXPECT_LT (acR, 1e-5);
            }
        }
}

// A non-finite sample must not latch: the channel outputs exactly 0 with its kernel's blocks and its
// treble tilt cleared, the other channel plays on, and the next finite sample sounds again.
TEST (ModelDispatch, NonFiniteSampleIsSilencedAndClearedWithoutLatching)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int model : { 0, 4, 5, 7, 9, 12, 14, 18, 25, 38, 43 })
    {
        SCOPED_TRACE (testing::Message() << "model " << model);
        VoiceFilter filter;
        filter.prepare (48000.0);
        FilterSettings s = settingsFor (model, 2000.0f, 0.6f, 0.3f, 2);
        s.treble = 0.8f;
        filter.noteOn (s);
        for (int i = 0; i < 64; ++i)
        {
            const float in = 0.5f * std::sin (0.3f * static_cast<float> (i));
            (void) filter.processSample ({ in, in }, s, 0.0f, 0.0f, 60);
        }
        // The NaN goes to the left channel only; the right still gets a plain 0.4.
        const auto hit = filter.processSample ({ nan, 0.4f }, s, 0.0f, 0.0f, 60);
        EXPECT_EQ (hit.left, 0.0f);
        EXPECT_NE (hit.right, 0.0f);
        // The tilt and colour states of the struck channel must come out finite, so no NaN is
        // carried into later samples.
        EXPECT_TRUE (std::isfinite (filter.trebleTiltState[0]));
        EXPECT_TRUE (std::isfinite (filter.lowpassColourState[0]));

        float later = 0.0f;
        for (int i = 0; i < 64; ++i)
        {
            const float in = 0.5f * std::sin (0.3f * static_cast<float> (i));
            const auto out = filter.processSample ({ in, in }, s, 0.0f, 0.0f, 60);
            ASSERT_TRUE (std::isfinite (out.left));
            later = std::max (later, std::abs (out.left));
        }
        // The left channel must sound again (above 1e-3) once finite input returns, which shows
        // the guard did not latch.
        EXPECT_GT (later, 1e-3f);
    }
}

TEST (ModelDispatch, GuardClearsOnlyTheFailingKernelGroupOfOneChannel)
{
    VoiceFilter filter;
    filter.ladderState[0].stage[0] = 0.5f;
    filter.ladderState[1].stage[0] = 0.5f;
    filter.diodeLadderState[0].stage[1] = 0.3f;
    filter.warmState[0].s1 = 0.2f;
    // The arguments are channel 0 and model 22. The ladder and diode-ladder states of channel 0
    // are cleared; channel 1 and the warm core are kept.
    clearKernelGroupState (filter, 0, 22);
    EXPECT_EQ (filter.ladderState[0].stage[0], 0.0f);
    EXPECT_EQ (filter.diodeLadderState[0].stage[1], 0.0f);
    EXPECT_EQ (filter.ladderState[1].stage[0], 0.5f);
    EXPECT_EQ (filter.warmState[0].s1, 0.2f);
    clearKernelGroupState (filter, 0, 38); // Warm TPT clears only the warm core
    EXPECT_EQ (filter.warmState[0].s1, 0.0f);
}
} // namespace
} // namespace rsq::dsp

namespace rsq::dsp
{
namespace
{
// The voicing chain of each kernel group, written out in its order, against the dispatcher: A (full,
// with both colour steps), B (no colour steps), C (the ladder: dry blend after the family blend, no
// lowpass colour) and D (the MS20 models: dry blend for the lowpass only, then a clip).
TEST (ModelDispatch, VoicingChainsRunTheirStagesInOrder)
{
    constexpr double fs = 48000.0;
    enum class Chain { a, b, c, d };
    struct Case { int model; Chain chain; };
    const Case cases[] { { 4, Chain::a }, { 38, Chain::a }, { 43, Chain::a }, { 44, Chain::a }, { 9, Chain::a },
                         { 12, Chain::b }, { 25, Chain::b }, { 15, Chain::b }, { 0, Chain::c }, { 3, Chain::c },
                         { 18, Chain::d }, { 19, Chain::d } };
    for (const auto& k : cases)
        for (float cutoff : { 600.0f, 15000.0f })
        {
            SCOPED_TRACE (testing::Message() << "model " << k.model << " at " << cutoff << " Hz");
            FilterSettings s = settingsFor (k.model, cutoff, 0.55f, 0.4f, 2);
            s.treble = 0.6f;
            const auto info = filterModelInfo (k.model);
            VoiceFilter filter;
            filter.prepare (fs);
            filter.noteOn (s);
            // Copies the prepared filter so the hand-built chain below steps its own states from
            // the same start as processModelSample.
            VoiceFilter reference = filter;

            for (int i = 0; i < 16; ++i)
            {
                const float in = 0.6f * std::sin (0.41f * static_cast<float> (i));
                const float got = filter.processModelSample (0, in, s, cutoff, info.kernel);

                const auto v = makeFilterVoicingContext (s, fs);
                // Channel 0 takes the -1 side, matching the tuning table's convention.
                const auto t = kernelTuning (v, cutoff, -1.0f, fs);
                // Uses the copy's exciter phase and level, advancing them as the real call
                // advances the filter's.
                const float exciter = selfOscillationExciter (reference.exciterPhase[0], reference.exciterLevel[0], info.kernel,
                                                              k.model, t.cutoffHz, t.resonance, 0.4f, -1.0f, fs);
                // The exciter feed is 0.18 for the MS20 chain, 0.36 for kernels 5 and 9, and 0.62
                // otherwise.
                const float ke = k.chain == Chain::d ? 0.18f : (info.kernel == 5 || info.kernel == 9) ? 0.36f : 0.62f;
                // The driven input is clamped to ±2.2 before it reaches the kernel.
                const float x = std::clamp (filterInputStage (in + ke * exciter, s), -2.2f, 2.2f);
                // Quality 2 and drive 0.4 match the settings built above.
                KernelInput ki { k.model, info.kernel, info.order, 2, fs, in, x, t.resonance, 0.4f, t.cutoffHz, t.dryBlend, exciter };
                const KernelMix m = runKernelMix (reference, 0, ki);
                const FilterBands& o = m.outs;

                float a = filterFamilyBlend (m.y, m.reference, o.lowpass, o.bandpass, o.highpass, v, t.cutoffHz);
                if (k.chain == Chain::c)
                    a = highCutoffDryBlend (a, t.dryBlend, 1.0f, 0.06f * 0.4f + 0.9f, 0.1f, in, x);
                if (k.chain == Chain::d && info.kernel == 28)
                    a = highCutoffDryBlend (a, t.dryBlend, 0.56f, 0.05f * 0.4f + 0.86f, 0.14f, in, x);
                // Chain B skips both colour steps. Chain C takes the kernel colour but not the
                // lowpass colour.
                if (k.chain == Chain::a || k.chain == Chain::c)
                    a = filterKernelColour (a, m.reference, t.cutoffHz, v);
                if (k.chain == Chain::a)
                    a = filterLowpassColour (a, t.cutoffHz, t.resonance, v, reference.lowpassColourState[0]);
                // The MS20 clip uses scale 0.88 for kernel 28 and 0.8 for the other MS20 kernel.
                if (k.chain == Chain::d)
                    a = softClip27Scaled (a, info.kernel == 28 ? 0.88f : 0.8f);
                a *= filterKernelLevel (info.kernel, t.cutoffHz, t.resonance, 0.4f, fs) * filterOutputGain (v);
                a = filterFamilyPostStage (a, m.reference, o.lowpass, o.bandpass, o.highpass, v);
                // Kernels from 37 up get 0.72 of the treble setting and the tighter final clamp of
                // 1.1.
                const bool warmTpt = info.kernel >= 37;
                a = filterTrebleTilt (a, warmTpt ? 0.72f * s.treble : s.treble, reference.trebleTiltState[0]);
                const float limit = warmTpt ? 1.1f : 1.12f;
                const float expected = std::clamp (filterFinalStage (a, v), -limit, limit);
                ASSERT_NEAR (got, expected, 1e-6f) << "sample " << i;
            }
        }
}
} // namespace
} // namespace rsq::dsp
