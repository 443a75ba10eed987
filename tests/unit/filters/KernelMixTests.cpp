/*
 * Rebuilds, model by model, how the kernel mix combines a core's lowpass, bandpass and highpass
 * outputs with the input. Each reference runs the same core functions on a ReferenceState of its
 * own. For each listed model, runKernelMix on a fresh VoiceFilter and the matching reference
 * lambda take the same 32 samples in the same order, so any difference in mix weights, clip knees,
 * cutoff scaling or core state shows up as a mismatch in y. Fixed cutoff, resonance, drive, dry
 * blend and exciter values pin those terms, and mixCases maps each model code to its formula.
 * Helpers share the formulas that several models reuse.
 */
#include "dsp/filters/FilterCutoffWeights.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/HighpassCore.h"
#include "dsp/filters/KernelMixes.h"
#include "dsp/filters/LadderCascade.h"
#include "dsp/filters/Ms20Core.h"
#include "dsp/filters/SallenKeyCore.h"
#include "dsp/filters/SvfCores.h"
#include "dsp/filters/VoiceFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// Each model's mix of its core's bands, written out again from the model table and checked against
// the dispatcher sample by sample, with the core run independently on a state of the test's own. The
// dry blend and the exciter are set so that their terms are pinned as well.
namespace rsq::dsp
{
namespace
{
// The fixed operating point shared by the reference formulas and by the KernelInput fields;
// changing one here changes both sides together.
constexpr double fs = 48000.0;
constexpr float fc = 1800.0f;  // kernel cutoff
constexpr float w = 0.62f;     // effective resonance
constexpr float d = 0.35f;     // drive
constexpr float h = 0.3f;      // high-cutoff dry blend
constexpr float e = 0.04f;     // exciter sample
constexpr int quality = 2;

// Short alias so the formulas read like the model table.
float sc (float v, float k) { return softClip27Scaled (v, k); }
// Upper limit is min(0.4·48000 = 19200, 19000) = 19000, so scaled cutoffs are held within
// 20..19000 Hz before reaching a core.
float clampC (float f) { return std::clamp (f, 20.0f, std::min (0.4f * static_cast<float> (fs), 19000.0f)); }
// Mixes the filtered value y with a dry term: with beta 1 and h 0.3 this is 0.7·y + 0.3·(a·in +
// c·x), where in is the raw input and x the conditioned one.
float dry (float y, float beta, float a, float c, float in, float x) { return (1.0f - beta * h) * y + beta * h * (a * in + c * x); }

// Reference state: whatever blocks the test's own core runs on.
struct ReferenceState
{
    // Holds a state for each core kind; a reference uses only the members its core needs, and the
    // rest stay untouched.
    SvfCoreState core;
    TwinSvfState twin;
    LadderState ladder;
    HighpassCoreState highpass;
    Ms20CoreState ms20;
    SvfState svf1, svf2;
};

// Expected mixed value y for one sample: (state, raw input, conditioned input x) -> y.
using Reference = std::function<float (ReferenceState&, float, float)>;

struct MixCase
{
    int model;
    Reference reference;
};

// Builds the band models (band true) or the notch models (band false) from one multi-output SVF,
// or two when two is true. The second SVF runs slightly above fc and at a lower, separately
// clamped resonance. With w = 0.62, r1 stays 0.62 under both caps.
float notchOrBand (ReferenceState& s, float x, bool band, bool two)
{
    const float r1 = std::clamp (w, 0.0f, band ? 0.94f : 0.82f);
    const auto a = multiOutputSvfStep (s.svf1, x, fc, r1, fs);
    FilterBands b;
    // Without a second filter b stays default-built; each read of b below sits behind a two ? … :
    // 0 test, so those terms drop out.
    if (two)
        b = multiOutputSvfStep (s.svf2, x, clampC ((band ? 1.08f : 1.015f) * fc),
                                std::clamp (0.92f * r1 + 0.018f, 0.0f, band ? 0.9f : 0.78f), fs);
    if (band)
        return sc ((0.92f * r1 + 1.08f) * a.bandpass + (two ? (0.46f * r1 + 0.56f) * b.bandpass : 0.0f)
                       + (0.02f * d + 0.045f) * a.lowpass - 0.025f * r1 * a.highpass + (0.036f * d + 0.026f) * x,
                   two ? 0.78f : 0.82f);
    const float n2 = two ? 0.54f * ((0.8f - 0.07f * r1) * (b.lowpass + b.highpass) - (0.74f * r1 + 0.34f) * b.bandpass) : 0.0f;
    return sc ((0.86f - 0.085f * r1) * (a.lowpass + a.highpass) - (0.92f * r1 + 0.44f) * a.bandpass + n2
                   - (0.185f * r1 + 0.09f) * (a.bandpass - (two ? 0.42f * b.bandpass : 0.0f)) + (two ? 0.012f : 0.018f) * x,
               0.86f);
}

// The four ladder models differ only by a row of cutoff, drive and resonance multipliers, mix
// weights and knee, picked by the model index 0..3.
float ladderModel (ReferenceState& s, float x, int model)
{
    struct Row { float cm, dm, rm, ca, cb, cc, k; };
    const Row rows[4] { { 1.28f, 0.78f, 0.72f, 0.9f, 0.135f, 0.03f, 0.94f }, { 1.08f, 0.92f, 0.9f, 1.03f, 0.075f, 0.066f, 0.94f },
                        { 0.94f, 1.04f, 1.02f, 1.12f, 0.038f, 0.11f, 0.94f }, { 0.82f, 1.16f, 1.12f, 1.22f, 0.018f, 0.155f, 0.91f } };
    const Row& r = rows[model];
    // Model 3 adds 0.012 to the resonance and uses the 24 rule; the order passed is model + 1, so
    // models 0..3 ask for orders 1..4.
    const float l = ladderCascade (s.ladder, x, clampC (r.cm * fc), std::clamp (r.rm * w + (model == 3 ? 0.012f : 0.0f), 0.0f, 0.96f),
                                   std::clamp (r.dm * d, 0.0f, 1.0f), fs, 0, model + 1, quality,
                                   model == 3 ? OversamplingRule::mgLadder24 : OversamplingRule::mgLadder);
    // cutoffWeight scales how much of x is taken from the ladder output in the resonance term,
    // before the sum is clipped.
    const float cw = cutoffWeight (model, fc);
    // The exciter is added after the clip, so it is never softened by the knee.
    return sc (((r.cc + 0.22f) * d + r.ca) * l + r.cc * w * (l - cw * x) + r.cb * lowCutoffWeight (model, fc) * x, r.k)
           + (0.18f * w + 1.02f) * e;
}

// Kernels 28 to 31 read a different blend of the MS-20 core's outputs. 28 leads with lowpass, 29
// with highpass and 30 with bandpass, while the last mixes bandpass with a large share of x.
float ms20Model (ReferenceState& s, float x, int kernel)
{
    const auto o = ms20Core (s.ms20, x, fc, w, d, fs, quality, kernel);
    float y = 0.0f;
    if (kernel == 28)
        y = (0.09f * w + 1.0f) * o.lowpass + (0.36f * w + 0.32f) * o.bandpass + (0.026f * d + 0.026f) * x;
    else if (kernel == 29)
        y = (0.12f * w + 1.08f) * o.highpass + (0.28f * w + 0.24f) * o.bandpass + (0.03f * d + 0.044f) * x;
    else if (kernel == 30)
        y = (0.46f * w + 1.12f) * o.bandpass + (0.08f * w + 0.07f) * o.lowpass + (0.035f * d + 0.032f) * x;
    else
        y = (0.38f * w + 0.74f) * o.bandpass + (0.7f - 0.06f * w) * x + (0.04f * d + 0.055f) * o.lowpass;
    // Every MS-20 kernel adds the exciter unclipped.
    return y + (0.18f * w + 0.78f) * e;
}

// Kernels 32 to 36 run the Pro TPT core. Only kernel 32 raises the cutoff by 1.08 and takes the
// dry blend, with beta 0.62, and only 33 uses the tighter 0.86 clip knee.
float proTpt (ReferenceState& s, float in, float x, int kernel)
{
    const auto o = proTptSvfOversampled (s.core, x, clampC ((kernel == 32 ? 1.08f : 1.0f) * fc), w, d, fs, quality);
    float y = 0.0f;
    switch (kernel)
    {
        case 32: y = dry ((0.032f * d + 1.0f) * o.lowpass + (0.18f * w + 0.115f) * o.bandpass + (0.01f * d + 0.008f) * x,
                          0.62f, 0.02f * d + 0.76f, 0.045f, in, x); break;
        case 33: y = (0.06f * w + 1.02f) * o.highpass + (0.18f * w + 0.12f) * o.bandpass; break;
        case 34: y = (0.035f * w + 0.055f) * o.lowpass + (0.28f * w + 1.04f) * o.bandpass + 0.03f * x; break;
        case 35: y = (0.88f - 0.04f * w) * (o.highpass + o.lowpass) - (0.07f * w + 0.06f) * o.bandpass + 0.1f * x; break;
        default: y = (0.03f * d + 0.06f) * o.lowpass + (0.44f * w + 0.56f) * o.bandpass + (0.78f - 0.045f * w) * x; break;
    }
    return sc (y, kernel == 33 ? 0.86f : 0.96f);
}

// Kernels 37 to 41 mirror the Pro TPT set on the warm core B with the warmSvf rule. Here 37 lowers
// the cutoff to 0.96 and takes the dry blend with beta 0.74, while 38 uses a 0.76 knee.
float warmTpt (ReferenceState& s, float in, float x, int kernel)
{
    const auto o = saturatingSvfCoreB (s.core, x, clampC ((kernel == 37 ? 0.96f : 1.0f) * fc), w, d, fs, quality,
                                       OversamplingRule::warmSvf);
    float y = 0.0f;
    switch (kernel)
    {
        case 37: y = dry ((0.06f * d + 1.0f) * o.lowpass + (0.22f * w + 0.16f) * o.bandpass + (0.025f * d + 0.03f) * x,
                          0.74f, 0.03f * d + 0.82f, 0.08f, in, x); break;
        case 38: y = (0.04f * w + 0.92f) * o.highpass + (0.12f * w + 0.1f) * o.bandpass + 0.045f * x; break;
        case 39: y = (0.18f * w + 0.94f) * o.bandpass + (0.02f * d + 0.07f) * o.lowpass; break;
        case 40: y = (0.82f - 0.035f * w) * (o.highpass + o.lowpass) - (0.045f * w + 0.045f) * o.bandpass + 0.12f * x; break;
        default: y = (0.76f - 0.035f * w) * x + (0.3f * w + 0.45f) * o.bandpass + (0.035f * d + 0.09f) * o.lowpass; break;
    }
    return sc (y, kernel == 38 ? 0.76f : 0.82f);
}

// Pairs each model code with its reference; the order sets only the order in which failures
// appear.
std::vector<MixCase> mixCases()
{
    std::vector<MixCase> cases;
    cases.push_back ({ 4, [] (ReferenceState& s, float in, float x) { // Warm SVF 6
        const auto o = saturatingSvfCoreB (s.core, x, clampC (1.02f * fc), w, d, fs, quality, OversamplingRule::warmSvf);
        return dry ((0.08f * w + 0.88f) * o.lowpass + (0.48f * w + 0.3f) * o.bandpass + 0.09f * x, 1.0f, 0.05f * d + 0.88f, 0.12f, in, x);
    } });
    cases.push_back ({ 5, [] (ReferenceState& s, float in, float x) { // Sallen LP 12
        const auto o = sallenKeyOversampled (s.core, x, clampC (0.96f * fc), w, d, fs, quality);
        return dry (sc ((0.14f * w + 1.04f) * o.lowpass + (0.62f * w + 0.48f) * o.bandpass + (0.018f * d + 0.02f) * x, 0.92f),
                    1.0f, 0.05f * d + 0.88f, 0.12f, in, x);
    } });
    cases.push_back ({ 6, [] (ReferenceState& s, float in, float x) { // OTA SVF 18
        const auto o = saturatingSvfCoreA (s.core, x, clampC (1.1f * fc), w, d, fs, quality, OversamplingRule::otaSvf);
        return dry (sc ((0.08f * d + 0.88f) * o.lowpass + (1.22f * w + 1.1f) * o.bandpass + (0.16f * w + 0.13f) * o.highpass
                            + (0.018f * d + 0.012f) * x,
                        0.9f),
                    1.0f, 0.05f * d + 0.88f, 0.12f, in, x);
    } });
    cases.push_back ({ 7, [] (ReferenceState& s, float in, float x) { // Diode SVF 24
        const auto c = saturatingSvfCoreC (s.twin, x, clampC (0.94f * fc), w, d, fs, quality);
        const float l = ladderCascade (s.ladder, x, clampC (0.86f * fc), std::clamp (1.04f * w + 0.02f, 0.0f, 0.94f),
                                       std::clamp (0.06f * w + 0.95f * d, 0.0f, 1.0f), fs, 1, 4, quality, OversamplingRule::diodeLadder);
        const float o0 = sc (1.04f * l + 0.12f * c.lowpass, 0.88f);
        const float o1 = 1.18f * c.bandpass + (0.08f * w + 0.14f) * (l - x);
        const float o2 = c.highpass - (0.05f * w + 0.1f) * c.lowpass;
        const float y = sc ((0.18f * d + 1.16f) * o0 + (0.72f * w + 0.34f) * o1 - 0.05f * w * o2 + (0.018f * d + 0.01f) * x, 0.82f)
                        + (0.16f * w + 0.86f) * e;
        return dry (y, 1.0f, 0.05f * d + 0.88f, 0.12f, in, x);
    } });
    // The four highpass models share one mix formula, and highpassCore takes the model code itself
    // to tell them apart.
    for (int model : { 8, 9, 10, 11 }) // Warm HP 6, OTA HP 12, Diode HP 18, 24
        cases.push_back ({ model, [model] (ReferenceState& s, float, float x) {
            const auto o = highpassCore (s.highpass, x, fc, w, d, fs, model, quality);
            const float y = sc ((0.14f * w + 1.18f) * o.highpass + (0.7f * w + 0.42f) * o.bandpass - (0.08f * w + 0.1f) * o.lowpass
                                    + 0.014f * d * x,
                                0.88f);
            // Only models 10 and 11 add the exciter.
            return model >= 10 ? y + (0.16f * w + 0.86f) * e : y;
        } });
    cases.push_back ({ 12, [] (ReferenceState& s, float, float x) { return notchOrBand (s, x, true, false); } });
    cases.push_back ({ 13, [] (ReferenceState& s, float, float x) { return notchOrBand (s, x, true, true); } });
    cases.push_back ({ 16, [] (ReferenceState& s, float, float x) { return notchOrBand (s, x, false, false); } });
    cases.push_back ({ 17, [] (ReferenceState& s, float, float x) { return notchOrBand (s, x, false, true); } });
    cases.push_back ({ 14, [] (ReferenceState& s, float, float x) { // Peak Warm 12
        const auto o = tptSvfOversampled (s.twin, x, clampC (fc), w, d, fs, quality);
        return sc (sc ((0.24f * w + 1.0f) * o.lowpass, 0.9f) + 0.022f * d * x, 0.9f);
    } });
    cases.push_back ({ 15, [] (ReferenceState& s, float, float x) { // Peak Warm 24
        const auto o = tptSvfOversampled (s.twin, x, clampC (0.96f * fc), w, d, fs, quality);
        return sc (sc ((0.18f * w + 1.06f) * o.lowpass + (0.24f * w + 0.18f) * o.bandpass, 0.9f) + 0.022f * d * x, 0.9f);
    } });
    for (int model = 0; model <= 3; ++model)
        cases.push_back ({ model, [model] (ReferenceState& s, float, float x) { return ladderModel (s, x, model); } });
    for (int kernel = 28; kernel <= 31; ++kernel)
        cases.push_back ({ kernel - 10, [kernel] (ReferenceState& s, float, float x) { return ms20Model (s, x, kernel); } });
    for (int kernel = 32; kernel <= 36; ++kernel)
        cases.push_back ({ kernel + 6, [kernel] (ReferenceState& s, float in, float x) { return proTpt (s, in, x, kernel); } });
    for (int kernel = 37; kernel <= 41; ++kernel)
        cases.push_back ({ kernel + 6, [kernel] (ReferenceState& s, float in, float x) { return warmTpt (s, in, x, kernel); } });
    return cases;
}

TEST (KernelMixes, EveryModelMixesItsCoreAsItsFormulaSays)
{
    for (const auto& c : mixCases())
    {
        // The kernel and order passed to the mix come from the model table, so a table change that
        // moves a model to another kernel fails here.
        const auto info = filterModelInfo (c.model);
        SCOPED_TRACE (testing::Message() << "model " << c.model << " kernel " << info.kernel);
        // Fresh filter and reference state per model, so both sides start from default core states
        // and no state carries over from the previous case.
        VoiceFilter filter;
        ReferenceState reference;
        for (int i = 0; i < 32; ++i)
        {
            const float in = 0.7f * std::sin (0.29f * static_cast<float> (i)) + 0.1f;
            // x is handed in directly as 0.9·in, so the mix is tested apart from whatever input
            // conditioning normally produces x.
            const float x = 0.9f * in;
            KernelInput k;
            k.model = c.model;
            k.kernel = info.kernel;
            k.order = info.order;
            k.quality = quality;
            k.sampleRate = fs;
            k.input = in;
            k.x = x;
            k.resonance = w;
            k.drive = d;
            k.cutoffHz = fc;
            k.dryBlend = h;
            k.exciter = e;
            const KernelMix got = runKernelMix (filter, 0, k);
            const float expected = c.reference (reference, in, x);
            // ASSERT stops this model at its first mismatch, since later samples would only repeat
            // the diverged state.
            ASSERT_NEAR (got.y, expected, 3e-6f) << "sample " << i;
        }
    }
}
} // namespace
} // namespace rsq::dsp
