/*
 * Turns a slot's own numbered parameters into an effect's settings record. Each map function
 * starts from a copy of the group record, so fields it does not write keep the group's values.
 * p(n) is slotParameter's value for parameter n, while direct array reads use index n - 1 for
 * parameter n. The rounding helpers turn parameters into choice indices, and the clamp functions
 * hold delay and reverb settings within fixed limits.
 */
#include "dsp/fx/FxSlotMappings.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
constexpr float activeThreshold = 0.0001f;

// The side selector of the delay's sync, dotted and triplet switches.
struct Sides
{
    bool left;
    bool right;
};

// 0.1 selects neither side, 0.3 left only, 0.6 right only and 0.9 both.
Sides selectSides (float x) noexcept
{
    if (x < 0.167f)
        return { false, false };
    if (x < 0.5f)
        return { true, false };
    if (x < 0.833f)
        return { false, true };
    return { true, true };
}
} // namespace

bool FxSlotSettings::isParamActive (float value) noexcept
{
    // NaN or infinite counts as inactive; a negative value clamps to 0 and so is inactive, while
    // anything above 0.0001 is active.
    return std::isfinite (value) && std::clamp (value, 0.0f, 1.0f) > activeThreshold;
}

int nearestInteger (float x) noexcept
{
    return static_cast<int> (std::round (x));
}

// Rounds to the nearest integer with halves going to the even neighbour: 2.5 gives 2, 3.5 gives 4,
// and -1.5 gives -2 because floor leaves a remainder of exactly 0.5 above -2.
int nearestEvenInteger (float x) noexcept
{
    const float whole = std::floor (x);
    const float fraction = x - whole;
    const int below = static_cast<int> (whole);
    if (fraction < 0.5f)
        return below;
    if (fraction > 0.5f)
        return below + 1;
    return below % 2 == 0 ? below : below + 1;
}

DelaySettings mapDelaySlotParams (const SlotParameters& params, const DelaySettings& group) noexcept
{
    const auto p = [&params] (int n) { return slotParameter (params, n); };
    const auto active = [&params] (int n) { return FxSlotSettings::isParamActive (params[static_cast<size_t> (n - 1)]); };
    const auto division = [] (float x) { return std::clamp (nearestInteger (7.0f * x), 0, 7); };

    DelaySettings d = group;
    d.mixL = p (1);
    d.timeL = division (p (2));
    d.feedbackL = std::min (0.88f * p (3), 0.64f);
    d.offsetL = 2.0f * p (4) - 1.0f;
    d.mixR = p (5);
    d.timeR = division (p (6));
    d.feedbackR = std::min (0.88f * p (7), 0.64f);
    // Parameter 8 can only raise the group's saturation, and only while active; either way the
    // result is capped at 0.58.
    d.saturate = std::min (active (8) && 1.12f * p (8) > group.saturate ? 1.12f * p (8) : group.saturate, 0.58f);
    const auto sync = selectSides (p (9));
    const auto dotted = selectSides (p (10));
    const auto triplet = selectSides (p (11));
    d.syncL = sync.left;
    d.syncR = sync.right;
    d.dotL = dotted.left;
    d.dotR = dotted.right;
    d.triL = triplet.left;
    d.triR = triplet.right;
    // As with saturation, parameters 12 and 13 can only raise the group's values, and both results
    // are capped at 0.3.
    d.crossFeedback = std::min (std::max (0.58f * p (12), group.crossFeedback), 0.3f);
    d.modAmount = std::min (std::max (0.32f * p (13), group.modAmount), 0.3f);
    // 500 x 32^p spans 500 Hz to 16000 Hz, so p = 0.5 gives about 2828 Hz; an inactive parameter
    // keeps the group's filter frequency.
    if (active (14))
        d.filterFreqL = 500.0f * std::pow (32.0f, p (14));
    if (active (15))
        d.filterFreqR = 500.0f * std::pow (32.0f, p (15));
    // Both sides take one value, from parameter 16 or from the group's left resonance, so the
    // group's right resonance is replaced either way.
    d.filterResoL = d.filterResoR = active (16) ? std::max (p (16), group.filterResoL) : group.filterResoL;
    return d;
}

ReverbSettings mapReverbSlotParams (const SlotParameters& params, const ReverbSettings& group) noexcept
{
    const auto p = [&params] (int n) { return slotParameter (params, n); };

    ReverbSettings r = group;
    r.mix = std::min (1.12f * p (1), 0.62f);
    r.predelay = 0.18f * p (2);
    r.decay = 0.2f + 9.8f * p (3);
    r.feedback = std::min (p (4), 0.62f);
    r.earlyLate = p (5);
    r.damp = p (6);
    r.size = p (7);
    r.width = p (8);
    r.modulate = std::min (p (9), 0.18f);
    r.lowCut = 40.0f * std::pow (25.0f, p (10));
    r.highCut = 2500.0f * std::pow (8.0f, p (11));
    // 4 p is rounded with ties to even. Below 0.125, and at exactly 0.125, n is 0 and the group's
    // type stays; p = 0.6 gives 2.4, n = 2 and type 1.
    if (const int n = nearestEvenInteger (4.0f * p (12)); n >= 1)
        r.type = std::min (n - 1, 3); // Room, Hall, Plate, Cave
    if (FxSlotSettings::isParamActive (params[12]))
        r.diffusion = p (13);
    return r;
}

EqSettings mapEqSlotParams (const SlotParameters& params, const EqSettings& group) noexcept
{
    const auto p = [&params] (int n) { return slotParameter (params, n); };
    const auto frequency = [] (float hz) { return std::clamp (hz, 20.0f, 20000.0f); };

    // clang-format off
    struct BandMapping { float baseHz, spanRatio, widestQ; int type; };
    constexpr BandMapping bands[3] {
        //  base Hz  ratio   Q span  type
        {   40.0f,   10.5f,  3.5f,   1 }, // low shelf
        {  240.0f,   17.5f,  6.0f,   0 }, // bell
        { 2400.0f,    7.5f,  3.5f,   2 }, // high shelf
    };
    // clang-format on

    EqSettings eq = group;
    // Band k reads parameters 3k+1 to 3k+3, and all four of its fields are overwritten.
    // Frequencies span 40..420, 240..4200 and 2400..18000 Hz, Q runs from 0.25 up to 3.75 or 6.25,
    // and gain is ±12 dB. The type values are EqBandType positions.
    for (int band = 0; band < 3; ++band)
    {
        const auto& m = bands[band];
        auto& b = eq.bands[static_cast<size_t> (band)];
        b.freq = frequency (m.baseHz * std::pow (m.spanRatio, p (3 * band + 1)));
        b.q = 0.25f + m.widestQ * p (3 * band + 2);
        b.gain = 24.0f * p (3 * band + 3) - 12.0f;
        b.type = m.type;
    }
    return eq;
}

SaturatorSettings mapSaturatorSlotParams (const SlotParameters& params, const SaturatorSettings& group) noexcept
{
    const auto p = [&params] (int n) { return slotParameter (params, n); };
    const auto active = [&params] (int n) { return FxSlotSettings::isParamActive (params[static_cast<size_t> (n - 1)]); };

    SaturatorSettings s = group;
    s.mix = p (1);
    s.globalDrive = p (2);
    s.lowDrive = p (3);
    // Mid drive follows the global drive, parameter 2, unless parameter 7 is active.
    s.midDrive = active (7) ? p (7) : p (2);
    s.highDrive = p (4);
    s.airDrive = p (5);
    s.outputGain = 18.0f * p (6) - 9.0f;
    // 6 p is rounded, reduced by 1 and held to 0..5: p = 0.5 gives type 2, while p = 0.05 gives
    // -1, which clamps to 0.
    if (p (8) > 0.001f)
        s.type = std::clamp (nearestEvenInteger (6.0f * p (8)) - 1, 0, 5);
    // 2 p is rounded with ties to even: p = 0.25 gives 0 and p = 0.75 gives 2.
    if (active (9))
        s.bands = std::clamp (nearestEvenInteger (2.0f * p (9)), 0, 2);
    if (active (10))
        s.quality = std::clamp (nearestEvenInteger (2.0f * p (10)), 0, 2);
    return s;
}

DistortionSettings mapDistortionSlotParams (const SlotParameters& params, const DistortionSettings& group) noexcept
{
    const auto p = [&params] (int n) { return slotParameter (params, n); };

    DistortionSettings d = group;
    d.mix = p (1);
    d.drive = p (2);
    d.tone = 2.0f * p (3) - 1.0f;
    d.postGain = 24.0f * p (4) - 12.0f;
    d.eqFreq = 180.0f * std::pow (60.0f, p (5));
    d.eqBoost = 18.0f * p (6) - 9.0f;
    if (p (7) > 0.001f)
        d.type = std::clamp (nearestEvenInteger (6.0f * p (7)) - 1, 0, 5);
    if (FxSlotSettings::isParamActive (params[7]))
        d.oversampling = std::clamp (nearestEvenInteger (2.0f * p (8)), 0, 2);
    return d;
}

ChorusSettings mapChorusSlotParams (const SlotParameters& params, const ChorusSettings& group) noexcept
{
    const auto p = [&params] (int n) { return slotParameter (params, n); };

    ChorusSettings c = group;
    c.mix = p (1);
    c.depth = p (2);
    c.feedback = 1.6f * p (3) - 0.8f;
    c.rate = 0.05f + 6.0f * p (4);
    c.voices = std::clamp (nearestInteger (7.0f * p (5)) + 1, 1, 8);
    c.lowCut = 20.0f * std::pow (50.0f, p (6));
    c.highCut = 1000.0f * std::pow (20.0f, p (7));
    return c;
}

// The group record is ignored, so unwritten fields keep ChorusSettings' defaults; parameters 3, 4
// and 5 each drive two fields.
ChorusSettings mapHyperSlotParams (const SlotParameters& params, const ChorusSettings&) noexcept
{
    const auto p = [&params] (int n) { return slotParameter (params, n); };

    ChorusSettings c;
    c.voices = std::clamp (nearestInteger (6.0f * p (1)) + 2, 2, 8);
    c.rate = 0.03f + 2.6f * p (2);
    c.depth = 0.18f + 0.72f * p (3);
    c.shift1 = 0.2f + 0.42f * p (3);
    c.feedback = 0.64f * p (4) - 0.18f;
    c.offset = 0.8f * p (4) - 0.4f;
    c.predelay = 0.004f + 0.03f * p (5);
    c.shift2 = 0.36f * p (5) - 0.3f;
    c.mix = p (6);
    c.lowCut = 40.0f + 760.0f * p (7);
    c.highCut = 2500.0f + 15000.0f * p (8);
    return c;
}

// Limits only the listed fields, so times and side switches pass unchanged; the feedback,
// saturation and 0.3 caps match those mapDelaySlotParams applies.
DelaySettings clampDelaySettings (DelaySettings d) noexcept
{
    d.mixL = std::clamp (d.mixL, 0.0f, 0.42f);
    d.mixR = std::clamp (d.mixR, 0.0f, 0.42f);
    d.feedbackL = std::clamp (d.feedbackL, 0.0f, 0.64f);
    d.feedbackR = std::clamp (d.feedbackR, 0.0f, 0.64f);
    d.saturate = std::clamp (d.saturate, 0.0f, 0.58f);
    d.saturationType = std::clamp (d.saturationType, 0, 4);
    d.modAmount = std::clamp (d.modAmount, 0.0f, 0.3f);
    d.crossFeedback = std::clamp (d.crossFeedback, 0.0f, 0.3f);
    return d;
}

// Predelay, early/late, damp, size, width and type are not limited here.
ReverbSettings clampReverbSettings (ReverbSettings r) noexcept
{
    r.mix = std::clamp (r.mix, 0.0f, 0.68f);
    r.decay = std::clamp (r.decay, 0.2f, 10.0f);
    r.feedback = std::clamp (r.feedback, 0.0f, 0.68f);
    r.modulate = std::clamp (r.modulate, 0.0f, 0.22f);
    r.lowCut = std::clamp (r.lowCut, 100.0f, 1000.0f);
    r.highCut = std::clamp (r.highCut, 4200.0f, 18500.0f);
    r.diffusion = std::clamp (r.diffusion, 0.0f, 1.0f);
    return r;
}
} // namespace rsq::dsp
