/*
 * Runs one voice's insert stage per stereo sample. process clamps the type and picks its pair of
 * functions from a table indexed by type - 1. It reruns the pair's set-up only when the type or
 * one of the three unit-clamped parameters differs from what the cached coefficients were made
 * for, then runs the wet function on input with non-finite channels zeroed. The wet result is
 * blended with the dry input by the insert mix, sent through the global distortion group and
 * limited to ±1.35. Running state lives in the two InsertChannel records, the ring phase and
 * driveDistortion; prepare also marks the coefficients stale, so the next sample recomputes them
 * at the new rate.
 */
#include "dsp/insert/VoiceInsert.h"

#include "dsp/fx/DistortionShapers.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
constexpr float pi = 3.14159265358979323846f;
constexpr float twoPi = 6.28318530717958647692f;
constexpr float outputLimit = 1.35f;

// Clamp to 0..1; not-a-number becomes 0.
float unit (float v) noexcept { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

float finiteOrZero (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }

// std::clamp passes not-a-number through unchanged, so the finiteness test must come first;
// infinities are zeroed here as well.
float limitOutput (float v) noexcept { return std::isfinite (v) ? std::clamp (v, -outputLimit, outputLimit) : 0.0f; }

float mixChannel (float dry, float wet, float amount) noexcept { return finiteOrZero (dry + amount * (wet - dry)); }

// c = 1 - exp(-2 pi f / rate) with f within 10 Hz .. 0.45 rate and c within 0.0001..0.99.
float onePoleCoefficient (float hz, float rate) noexcept
{
    const float f = hz > 10.0f ? std::min (hz, 0.45f * rate) : 10.0f;
    // Example at 48 kHz: 1000 Hz gives 1 - exp(-0.1309), about 0.1227 of the way toward the input
    // per sample.
    return std::clamp (1.0f - std::exp (-twoPi * f / rate), 0.0001f, 0.99f);
}

// 35 * 571.4286^v: 35 Hz at 0 to 20 kHz at 1, evenly spread in pitch.
float sweepHz (float v) noexcept { return 35.0f * std::pow (571.4286f, v); }

// The three insert parameters (each 0..1) and the rate, for one stereo sample.
struct InsertFrame
{
    float p1;
    float p2;
    float p3;
    float rate;
};

using WetKernel = StereoSample (*) (VoiceInsert&, StereoSample, const InsertFrame&, const DistortionSettings&) noexcept;

// The drive types run the distortion processor on a copy of the global distortion group whose
// drive, tone and post gain the insert parameters steer.
struct DriveVoicing
{
    DistortionType type;
    float baseDrive;
};

// clang-format off
constexpr DriveVoicing driveVoicings[] = {
    /* Tube Drive */ { DistortionType::softTube,        0.18f },
    /* Overdrive */  { DistortionType::hardDiode,       0.28f },
    /* Tone Fuzz */  { DistortionType::asymmetricDrive, 0.42f },
};
// clang-format on

template <int row>
StereoSample drive (VoiceInsert& insert, StereoSample x, const InsertFrame& f, const DistortionSettings& group) noexcept
{
    // The group's other fields carry over. mix is forced to 1 because process applies the insert's
    // own dry/wet blend afterwards.
    DistortionSettings s = group;
    s.mix = 1.0f;
    s.type = static_cast<int> (driveVoicings[row].type);
    // Example, Overdrive (row 1, base 0.28) with p1 0.5 and group drive 0.2: 0.375 + 0.28 + 0.07 =
    // 0.725.
    s.drive = std::clamp (0.75f * f.p1 + driveVoicings[row].baseDrive + 0.35f * group.drive, 0.0f, 1.0f);
    // p2 spans -0.65..0.65 on top of 35% of the group tone; p2 0.5 with group tone 0 gives tone 0.
    s.tone = std::clamp (0.65f * (2.0f * f.p2 - 1.0f) + 0.35f * group.tone, -1.0f, 1.0f);
    s.postGain = 8.0f * f.p3 - 4.0f + 0.25f * group.postGain; // dB
    // driveDistortion is a separate object from postDistortion, so the drive types and the final
    // pass each keep their own.
    return insert.driveDistortion.process (x, s);
}

// Used by the types whose wet functions read the frame directly each sample, so nothing in the
// cached coefficients is touched.
void setUpNothing (InsertCoefficients&, const InsertFrame&) noexcept {}

void setUpBitcrush (InsertCoefficients& c, const InsertFrame& f) noexcept
{
    // p1 0 keeps 16 bits, 1 leaves 4; p2 holds each value up to 81 samples.
    const float bits = std::clamp (16.0f - std::round (12.0f * f.p1), 4.0f, 16.0f);
    // bits is a whole number from 4 to 16: p1 0.5 gives 16 - 6 = 10 bits, which is 1023 levels.
    c.crushLevels = std::exp2 (bits) - 1.0f;
    // p2 is squared for finer control of short holds: p2 0.5 gives 1 + floor(20) = 21 samples. The
    // hold is never below 1.
    c.hold = 1 + static_cast<std::int32_t> (std::floor (80.0f * f.p2 * f.p2));
}

StereoSample bitcrush (VoiceInsert& insert, StereoSample x, const InsertFrame&, const DistortionSettings&) noexcept
{
    const float levels = insert.coefficients.crushLevels;
    const std::int32_t hold = insert.coefficients.hold;
    const auto crush = [levels, hold] (InsertChannel& channel, float v) noexcept
    {
        // The countdown is decremented before the test, so after a reset (0) the first sample
        // takes a value at once. With hold 1 every sample takes a new value; with hold 21, one
        // sample in 21 does.
        if (--channel.crushCountdown < 1)
        {
            channel.crushCountdown = hold;
            // The input is clamped to ±1 before quantising: with 1023 levels, 0.3 rounds to
            // 307/1023, about 0.3001.
            channel.crushValue = std::round (levels * std::clamp (v, -1.0f, 1.0f)) / levels;
        }
        return channel.crushValue;
    };
    // Each channel keeps its own countdown and held value.
    return { crush (insert.channels[0], x.left), crush (insert.channels[1], x.right) };
}

void setUpSampleHold (InsertCoefficients& c, const InsertFrame& f) noexcept
{
    // p1 is squared: 0.5 holds 1 + 80 = 81 samples, and 1 holds 321.
    c.hold = 1 + static_cast<std::int32_t> (std::floor (320.0f * f.p1 * f.p1));
}

StereoSample sampleHold (VoiceInsert& insert, StereoSample x, const InsertFrame&, const DistortionSettings&) noexcept
{
    const std::int32_t hold = insert.coefficients.hold;
    const auto sample = [hold] (InsertChannel& channel, float v) noexcept
    {
        if (--channel.holdCountdown < 1)
        {
            channel.holdCountdown = hold;
            // The same countdown scheme as Bitcrush, except that the raw input is held,
            // unquantised.
            channel.holdValue = v;
        }
        return channel.holdValue;
    };
    return { sample (insert.channels[0], x.left), sample (insert.channels[1], x.right) };
}

void setUpExciter (InsertCoefficients& c, const InsertFrame& f) noexcept
{
    // Example: p2 0 gives sweepHz(0.55), about 1149 Hz, which makes a coefficient of about 0.14 at
    // 48 kHz.
    c.onePole = onePoleCoefficient (sweepHz (0.55f + 0.35f * f.p2), f.rate);
}

StereoSample exciter (VoiceInsert& insert, StereoSample x, const InsertFrame& f, const DistortionSettings&) noexcept
{
    // Saturated highs above about 1.15 .. 10.6 kHz (p2) added back in an amount set by p1.
    const float c = insert.coefficients.onePole;
    const float amount = 0.28f * f.p1;
    const float gain = 4.0f + 12.0f * f.p1;
    const auto excite = [c, amount, gain] (InsertChannel& channel, float v) noexcept
    {
        // exciterLow is a one-pole lowpass of the input; v minus it is the high part that gets
        // saturated.
        channel.exciterLow += c * (v - channel.exciterLow);
        return v + amount * expTanh ((v - channel.exciterLow) * gain);
    };
    return { excite (insert.channels[0], x.left), excite (insert.channels[1], x.right) };
}

StereoSample attackBooster (VoiceInsert& insert, StereoSample x, const InsertFrame& f, const DistortionSettings&) noexcept
{
    // A follower that rises fast and falls slowly: what the input has above it is a transient,
    // and that excess is added again, 3.5 p1 times.
    const float attack = 0.18f + 0.45f * f.p2;
    const float release = 0.004f + 0.025f * f.p3;
    const float amount = 3.5f * f.p1;
    const auto boost = [attack, release, amount] (InsertChannel& channel, float v) noexcept
    {
        const float magnitude = std::abs (v);
        const float e = channel.envelope;
        // A rising input uses attack (0.18..0.63 per sample), otherwise release (0.004..0.029).
        // Example: envelope 0, input 1, p2 0 and p1 1 gives envelope 0.18 and an excess of 0.82;
        // 0.82 × 3.5 = 2.87 is added, giving 3.87.
        channel.envelope = e + (magnitude - e) * (e < magnitude ? attack : release);
        // copysign puts the boost on the same side of zero as v, so negative peaks grow downward.
        return v + std::copysign (std::max (magnitude - channel.envelope, 0.0f) * amount, v);
    };
    return { boost (insert.channels[0], x.left), boost (insert.channels[1], x.right) };
}

// Example: p1 0.5 gives 20 × 10 = 200 Hz, which is 200 / 48000 ≈ 0.00417 cycles per sample at 48
// kHz.
void setUpRingMod (InsertCoefficients& c, const InsertFrame& f) noexcept
{
    // Carrier 20 Hz .. 2 kHz.
    c.ringIncrement = 20.0f * std::pow (100.0f, f.p1) / f.rate;
}

StereoSample ringMod (VoiceInsert& insert, StereoSample x, const InsertFrame& f, const DistortionSettings&) noexcept
{
    // p3 offsets the right channel's carrier phase by up to 1/8 cycle.
    const float depth = f.p2;
    insert.ringPhase += insert.coefficients.ringIncrement;
    // The phase advances once per stereo sample, and floor wraps it back into 0..1.
    insert.ringPhase -= std::floor (insert.ringPhase);
    float rightPhase = insert.ringPhase + 0.125f * f.p3;
    rightPhase -= std::floor (rightPhase);
    // sin(2 pi phase) = sin(pi - 2 pi phase), which brings the argument into -pi..pi.
    const auto carrier = [] (float phase) noexcept { return fastmath::sin (pi - twoPi * phase); };
    // At depth 0 the factor is exactly 1 and the signal passes unchanged; at depth 1 the carrier
    // alone multiplies it.
    const float leftCarrier = 1.0f - depth + depth * carrier (insert.ringPhase);
    const float rightCarrier = 1.0f - depth + depth * carrier (rightPhase);
    return { x.left * leftCarrier, x.right * rightCarrier };
}

void setUpTimeLag (InsertCoefficients& c, const InsertFrame& f) noexcept
{
    // p1 is squared: 0 gives 18 Hz, 0.5 gives 1518 Hz and 1 gives 6018 Hz for the one-pole
    // smoothing.
    c.onePole = onePoleCoefficient (18.0f + 6000.0f * f.p1 * f.p1, f.rate);
}

StereoSample timeLag (VoiceInsert& insert, StereoSample x, const InsertFrame&, const DistortionSettings&) noexcept
{
    const float c = insert.coefficients.onePole;
    const auto lag = [c] (InsertChannel& channel, float v) noexcept
    {
        channel.lagValue += c * (v - channel.lagValue);
        return channel.lagValue;
    };
    return { lag (insert.channels[0], x.left), lag (insert.channels[1], x.right) };
}

template <InsertFilterMode mode>
void setUpFilter (InsertCoefficients& c, const InsertFrame& f) noexcept
{
    // Cutoff 35 Hz .. 20 kHz (p1), resonance 0.05 .. 0.95 (p2).
    const float cutoffHz = sweepHz (f.p1);
    // The damping this becomes is 2 - 1.7 r: 1.915 at p2 0 and 0.385 at p2 1.
    const float resonance = 0.05f + 0.9f * f.p2;
    c.first = insertSvfCoefficients (cutoffHz, resonance, f.rate);
    if constexpr (mode == InsertFilterMode::serialLowHigh)
        c.second = insertSvfCoefficients (0.65f * cutoffHz, 0.7f * resonance, f.rate);
    if constexpr (mode == InsertFilterMode::parallelLowHigh)
        c.second = insertSvfCoefficients (1.35f * cutoffHz, 0.7f * resonance, f.rate);
}

template <InsertFilterMode mode>
StereoSample filter (VoiceInsert& insert, StereoSample x, const InsertFrame&, const DistortionSettings&) noexcept
{
    const InsertSvfCoefficients& first = insert.coefficients.first;
    const InsertSvfCoefficients& second = insert.coefficients.second;

    const auto run = [&first, &second] (InsertChannel& channel, float v) noexcept
    {
        // Every mode steps the first filter. Only the two dual modes step filter2, so otherwise
        // its state is left as it was.
        insertSvfStep (channel.filter, v, first);
        const InsertSvfState& s = channel.filter;
        if constexpr (mode == InsertFilterMode::lowpass)
            return s.low;
        else if constexpr (mode == InsertFilterMode::highpass)
            return s.high;
        else if constexpr (mode == InsertFilterMode::bandpass)
            return s.band;
        else if constexpr (mode == InsertFilterMode::peak)
            return v + 0.72f * s.band;
        else if constexpr (mode == InsertFilterMode::notch)
            return s.low + s.high;
        else if constexpr (mode == InsertFilterMode::serialLowHigh)
        {
            // The first filter's lowpass feeds the second filter, in series.
            insertSvfStep (channel.filter2, s.low, second);
            return channel.filter2.high;
        }
        else
        {
            insertSvfStep (channel.filter2, v, second);
            // Both branches see the same input, and each contributes half.
            return 0.5f * (channel.filter2.high + s.low);
        }
    };
    // Both channels share one set of coefficients.
    return { run (insert.channels[0], x.left), run (insert.channels[1], x.right) };
}

using CoefficientSetUp = void (*) (InsertCoefficients&, const InsertFrame&) noexcept;

struct InsertKernel
{
    CoefficientSetUp setUp; // when the type or a parameter changes
    WetKernel wet;          // every sample
};

// Insert types 1..16, at index type - 1.
// clang-format off
constexpr InsertKernel insertKernels[insertTypeCount - 1] = {
    /* Tube Drive */     { setUpNothing,                                       drive<0> },
    /* Overdrive */      { setUpNothing,                                       drive<1> },
    /* Tone Fuzz */      { setUpNothing,                                       drive<2> },
    /* Bitcrush */       { setUpBitcrush,                                      bitcrush },
    /* Sample Hold */    { setUpSampleHold,                                    sampleHold },
    /* Exciter */        { setUpExciter,                                       exciter },
    /* Attack Booster */ { setUpNothing,                                       attackBooster },
    /* Ring Mod */       { setUpRingMod,                                       ringMod },
    /* Time Lag */       { setUpTimeLag,                                       timeLag },
    /* Lowpass 12 */     { setUpFilter<InsertFilterMode::lowpass>,             filter<InsertFilterMode::lowpass> },
    /* Highpass 12 */    { setUpFilter<InsertFilterMode::highpass>,            filter<InsertFilterMode::highpass> },
    /* Bandpass 12 */    { setUpFilter<InsertFilterMode::bandpass>,            filter<InsertFilterMode::bandpass> },
    /* Peak 12 */        { setUpFilter<InsertFilterMode::peak>,                filter<InsertFilterMode::peak> },
    /* Notch 12 */       { setUpFilter<InsertFilterMode::notch>,               filter<InsertFilterMode::notch> },
    /* Serial LP HP */   { setUpFilter<InsertFilterMode::serialLowHigh>,       filter<InsertFilterMode::serialLowHigh> },
    /* Parallel LP HP */ { setUpFilter<InsertFilterMode::parallelLowHigh>,     filter<InsertFilterMode::parallelLowHigh> },
};
// clang-format on
} // namespace

void VoiceInsert::prepare (double newSampleRate) noexcept
{
    sampleRate = std::isfinite (newSampleRate) && newSampleRate > 1000.0 ? newSampleRate : 44100.0;
    driveDistortion.prepare (sampleRate);
    postDistortion.prepare (sampleRate);
    // The default coefficients carry type -1, which never matches a clamped type, so the next
    // enabled sample reruns the set-up at the new rate.
    coefficients = InsertCoefficients {};
    reset();
}

// The coefficients are kept, since neither the rate nor the parameters have changed.
void VoiceInsert::reset() noexcept
{
    driveDistortion.reset();
    postDistortion.reset();
    // Default channel records zero the countdowns, so Bitcrush and Sample Hold take a fresh value
    // on the next sample.
    channels[0] = InsertChannel {};
    channels[1] = InsertChannel {};
    ringPhase = 0.0f;
}

StereoSample VoiceInsert::process (StereoSample input, const ParameterSnapshot& snapshot) noexcept
{
    return process (input, snapshot.insert, snapshot.distortion);
}

StereoSample VoiceInsert::process (StereoSample input, const InsertSettings& insert,
                                   const DistortionSettings& distortion) noexcept
{
    // Returning here skips postDistortion and the output limit as well.
    if (! insert.enabled)
        return input;

    StereoSample y = input;
    // Out-of-range types are clamped: -3 becomes none, and 40 becomes Parallel LP HP.
    const int type = std::clamp (insert.type, 0, insertTypeCount - 1);
    // Type none skips the wet path but still goes through the post distortion and the limit.
    if (type != static_cast<int> (InsertType::none))
    {
        // The types' states only ever see finite input, so one bad sample cannot stick in them.
        const StereoSample x { finiteOrZero (input.left), finiteOrZero (input.right) };
        // unit also turns a not-a-number parameter into 0. Without that, the cache test below
        // would never match (NaN != NaN) and the set-up would run on every sample.
        const InsertFrame frame { unit (insert.params[0]), unit (insert.params[1]), unit (insert.params[2]),
                                  static_cast<float> (sampleRate) };
        // type is 1..16 here, so the index is 0..15.
        const InsertKernel& kernel = insertKernels[type - 1];
        // Floats are compared exactly, so any change in a parameter, however small, reruns the
        // set-up.
        if (type != coefficients.type || frame.p1 != coefficients.p1 || frame.p2 != coefficients.p2
            || frame.p3 != coefficients.p3)
        {
            kernel.setUp (coefficients, frame);
            coefficients.type = type;
            coefficients.p1 = frame.p1;
            coefficients.p2 = frame.p2;
            coefficients.p3 = frame.p3;
        }
        // The wet function receives *this so it can reach the channels, the ring phase,
        // driveDistortion and the coefficients.
        const StereoSample wet = kernel.wet (*this, x, frame, distortion);
        const float mix = unit (insert.mix);
        // The dry term is the raw input, not x; a non-finite input channel still ends as 0 through
        // mixChannel.
        y = { mixChannel (input.left, wet.left, mix), mixChannel (input.right, wet.right, mix) };
    }

    // The global distortion group runs on every enabled sample, whatever the type.
    y = postDistortion.process (y, distortion);
    return { limitOutput (y.left), limitOutput (y.right) };
}
} // namespace rsq::dsp
