/*
 * Implements the reverb: tuneReverb turns the settings and the sample rate into a ReverbTuning of
 * delays in samples, gains and one-pole coefficients, and process keeps that tuning until the
 * settings or the rate differ from the cached copy. Each process call runs one stereo sample
 * through the pre-delay, input low-pass and diffusers into the four-stage tank, adds early
 * reflections, tank taps and the plate or cave network, then applies the tone cuts, the soft
 * limit, width and the character fade. clear resets every line through forEachLine and every
 * filter and oscillator state; prepare sets the rate and clears, so the rate is 44100 until
 * prepare runs.
 */
#include "dsp/fx/ReverbTank.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
constexpr float twoPi = 6.28318530717958647692f;
// A mix at or below this bypasses all processing and returns the dry input untouched.
constexpr float mixFloor = 0.00001f;
constexpr float fadeStep = 0.0025f; // 400 samples from 1 to 0
// Once fade drops to this or below, the glide stops; the steps of fadeStep reach exactly 0 through
// the max in process.
constexpr float fadeFloor = 0.0001f;

// A setting that is not a number acts as the bottom of its range.
float clampOr (float x, float low, float high) noexcept
{
    // Infinities are clamped like any other value, so +inf gives high.
    return std::isnan (x) ? low : std::clamp (x, low, high);
}

// One-pole low-pass: a coefficient of 1 copies x, a small one moves the state a little each
// sample. The state is updated in place, so callers may ignore the return and read the state
// later.
float follow (float& state, float x, float coefficient) noexcept
{
    state += (x - state) * coefficient;
    return state;
}

// Visits every line of all three lengths with one generic lambda; each initializer list holds
// pointers to arrays of one line type. A line array added to ReverbTank must be added here, or
// clear leaves its old samples readable.
template <typename Visit>
void forEachLine (ReverbTank& tank, Visit visit) noexcept
{
    visit (tank.preDelay);
    for (auto* group : { &tank.inputDiffusers, &tank.tankAllpasses, &tank.tankDelays, &tank.cave })
        for (auto& line : *group)
            visit (line);
    for (auto& line : tank.early)
        visit (line);
    for (auto* group : { &tank.plateAllpasses, &tank.plateLoops })
        for (auto& line : *group)
            visit (line);
}

// Saturates gently: y / (1 + 0.072 |y|) maps 1 to about 0.933 and 8 to about 5.08.
float softLimit (float x, float gain) noexcept
{
    const float y = gain * x;
    return limit8 (y / (1.0f + 0.072f * std::abs (y)));
}
} // namespace

// At 1000 Hz and 48000 Hz: exp(-2π·1000/48000) ≈ 0.877, so the coefficient is about 0.123.
float ReverbTank::dampingCoefficient (float frequency, double rate) noexcept
{
    const double f = std::isnan (frequency) ? 5.0 : std::clamp (static_cast<double> (frequency), 5.0, 0.45 * rate);
    const double c = 1.0 - std::exp (-2.0 * 3.14159265358979323846 * f / rate);
    return std::clamp (static_cast<float> (c), 0.0001f, 1.0f);
}

// Width plus offset is clamped to 0..1 and scaled to 0..1.25, so the side gain runs from 0.35 to
// 1.6 and never reaches mono; Hall at width 0.5 gives (0.58 · 1.25) + 0.35 ≈ 1.075.
StereoSample ReverbTank::widen (StereoSample y, float width, int character) noexcept
{
    const float offset = reverbCharacters.widthOffset[static_cast<size_t> (reverbCharacterIndex (character))];
    const float mid = (y.left + y.right) / 2.0f;
    const float w = std::clamp (clampOr (width, 0.0f, 1.0f) + offset, 0.0f, 1.0f) * 1.25f;
    const float side = (y.left - y.right) / 2.0f * (std::clamp (w, 0.0f, 1.35f) + 0.35f);
    return { limit8 (mid + side), limit8 (mid - side) };
}

ReverbTuning tuneReverb (const ReverbSettings& s, double sampleRate) noexcept
{
    ReverbTuning t;
    const int character = reverbCharacterIndex (s.type);
    const auto d = static_cast<size_t> (character);
    const auto& v = reverbCharacters;
    const auto fs = static_cast<float> (sampleRate);
    const float perMs = fs / 1000.0f;
    // Every filter frequency below is also limited to 0.45 fs by dampingCoefficient.

    t.character = character;
    t.mix = clampOr (s.mix, 0.0f, 1.0f);
    const float low = clampOr (s.lowCut, 20.0f, 12000.0f);
    // A high cut that is not a number starts at the low cut, then the next line forces it 400 Hz
    // above; high always ends in low+400..19000, e.g. low 500 and high 600 give 900, and +inf
    // gives 19000.
    const float highCut = std::isnan (s.highCut) ? low : s.highCut;
    const float high = low + 400.0f > highCut ? low + 400.0f : std::min (highCut, 19000.0f);
    const float damp = clampOr (s.damp, 0.0f, 1.0f);
    const float size = clampOr (s.size, 0.0f, 1.0f);
    const float m = clampOr (s.modulate, 0.0f, 1.0f);
    const float b = clampOr (s.feedback, 0.0f, 1.0f);
    const float q = clampOr (s.earlyLate, 0.0f, 1.0f);
    // The character's offset can push the setting out of range, so the sum is clamped again: Room
    // at diffusion 0.1 gives 0.
    const float e = std::clamp (clampOr (s.diffusion, 0.0f, 1.0f) + v.diffusionOffset[d], 0.0f, 1.0f);
    // Logarithm base 20 of high in kHz: 1 kHz gives 0, 19 kHz about 0.983.
    const float brightness = std::clamp (std::log (high / 1000.0f) / std::log (20.0f), 0.0f, 1.0f);
    // Overall length scale: Hall at size 0.5 gives (0.55 + 0.45) · 1.16 = 1.16.
    const float k = (0.55f + 0.9f * size) * v.sizeFactor[d];

    // Slow modulation is worked out every 16 or 8 samples.
    t.modulate = m;
    // The increment is multiplied by the interval, so the phase advances at the same rate per
    // second whichever interval is chosen.
    t.oscillatorInterval = m <= 0.105f ? 16 : (m <= 0.22f ? 8 : 1);
    t.oscillatorIncrement = (0.28f + m * v.oscillatorRateFactor[d]) * static_cast<float> (t.oscillatorInterval)
                            / std::max (fs, 1.0f);

    // Predelay in seconds to samples, held to 1..a quarter second; a product that is not a number
    // gives 1 sample.
    t.predelaySamples = clampOr (s.predelay * fs, 1.0f, 0.25f * fs);
    t.inputLowpassCoefficient = ReverbTank::dampingCoefficient (std::clamp (7600.0f + 10800.0f * e, 2400.0f, 18500.0f),
                                                                sampleRate);

    t.diffuserGain = std::clamp (0.76f * e * v.inputDiffuserGainScale[d], 0.26f, 0.94f);
    t.tankAllpassGain = std::clamp (0.7f * e * v.tankAllpassGainScale[d], 0.24f, 0.91f);
    for (size_t j = 0; j < 4; ++j)
    {
        // In samples: Hall at size 0.5 and 48 kHz makes tank delay 1 equal to 1.16 · 149.6 · 1.0 ·
        // 48 ≈ 8330 samples.
        t.diffuserDelays[j] = k * reverbInputDiffuserMs[j] * v.allpassMultipliers[d][j] * perMs;
        t.tankDelays[j] = k * reverbTankDelayMs[j] * v.tankDelayMultipliers[d][j] * perMs;
        // Left in samples per ms because process adds the modulation in ms before scaling.
        t.tankAllpassScales[j] = k * v.allpassMultipliers[d][j] * perMs;
    }

    // Damping: darker with the damp setting, never above what the high cut lets through.
    const float dampingHz = std::min ((0.3f + 0.54f * brightness) * high,
                                      (1.0f - damp) * v.dampingSpanHz[d] + v.dampingFloorHz[d]);
    // Clamped to 450..16000 Hz before becoming a coefficient.
    t.dampingCoefficient = ReverbTank::dampingCoefficient (std::clamp (dampingHz, 450.0f, 16000.0f), sampleRate);

    // Loop gain: -60 dB after two decay times around the tank, under the character's ceiling.
    const float base = b * v.feedbackSlope[d] + v.feedbackBase[d] - damp * v.dampSlope[d];
    // The loop gain can never exceed this; a base below 0.66 still allows 0.66, and every
    // character's ceiling is above 0.66, so the clamp bounds stay ordered.
    const float ceiling = std::clamp (base, 0.66f, v.loopGainCeiling[d]);
    const float decaySeconds = clampOr (s.decay * v.decayFactor[d], 0.25f, 14.0f);
    const float loopSeconds = k * reverbTankLoopSeconds;
    // Hall, size 0.5, decay 2: loop 1.16 · 0.628 ≈ 0.728 s, 0.001^(0.728/4.8) ≈ 0.35, well under a
    // ceiling of 0.895 at feedback and damp 0.5.
    t.loopGain = std::clamp (std::pow (0.001f, std::max (loopSeconds, 0.05f) / std::max (2.0f * decaySeconds, 0.25f)),
                             0.1f, ceiling);

    const float spread = 0.55f + 0.55f * size;
    for (size_t i = 0; i < 6; ++i)
        t.earlyDelays[i] = spread * v.earlyTimesMs[d][i] * perMs;
    t.earlyLevel = (1.0f - q) * v.earlyLevelA[d] * v.earlyLevelB[d] * (0.24f + 0.24f * size);
    // The early/late setting q fades the early level out as it raises the late taps.
    t.lateLevel = (0.82f + 0.18f * size) * q * v.lateScale[d] * v.tapScale[d];

    const float plateScale = 0.72f + 0.42f * size;
    const float caveScale = 0.92f + 1.05f * size;
    for (size_t i = 0; i < 4; ++i)
    {
        t.plateAllpassDelays[i] = plateScale * reverbPlateAllpassMs[i] * perMs;
        t.plateLoopDelays[i] = plateScale * reverbPlateLoopMs[i] * perMs;
        t.caveDelays[i] = caveScale * reverbCaveMs[i] * perMs;
    }
    t.plateAllpassGain = std::clamp (0.62f + 0.24f * e, 0.58f, 0.91f);
    // The plate and cave loop gains also rise with the tank's loop gain, inside their own narrower
    // ranges.
    t.plateLoopGain = std::clamp (0.3f + 0.26f * b + 0.1f * t.loopGain, 0.24f, 0.64f);
    t.plateToneCoefficient = ReverbTank::dampingCoefficient (std::clamp (1.22f * high, 3200.0f, 19000.0f), sampleRate);
    t.plateLevel = 0.32f + 0.24f * q + 0.1f * size;
    t.caveLoopGain = std::clamp (0.42f + 0.2f * b + 0.12f * t.loopGain, 0.32f, 0.74f);
    t.caveToneCoefficient = ReverbTank::dampingCoefficient (std::clamp (0.46f * high, 650.0f, 9000.0f), sampleRate);
    t.caveLevel = 0.28f + 0.32f * q + 0.18f * size;

    // A low-pass coefficient; process subtracts the low-passed signal to make the low cut.
    t.lowCutCoefficient = ReverbTank::dampingCoefficient (low, sampleRate);
    t.highCutCoefficient = ReverbTank::dampingCoefficient (high * v.highCutScale[d] * (0.22f + 0.78f * brightness),
                                                           sampleRate);
    // Brighter settings drive the soft limiter harder, on top of the character's output gain.
    t.softLimitGain = (0.7f + 0.36f * brightness) * v.outputGain[d];
    t.width = clampOr (s.width, 0.0f, 1.0f);
    return t;
}

StereoSample ReverbTank::process (StereoSample input, const ReverbSettings& settings) noexcept
{
    const float a = clampOr (settings.mix, 0.0f, 1.0f);
    // Bypass; clear runs only once because it sets active false, and the cached tuning survives.
    if (a <= mixFloor)
    {
        if (active)
            clear();
        return input;
    }

    // The first call always tunes; otherwise a changed rate after prepare or any difference
    // reported by ReverbSettings' == retunes.
    if (! tuned || tunedRate != sampleRate || ! (settings == tunedSettings))
    {
        tuning = tuneReverb (settings, sampleRate);
        tunedSettings = settings;
        tunedRate = sampleRate;
        tuned = true;
    }
    const ReverbTuning& t = tuning;

    active = true;
    // After a clear lastCharacter is -1, so the first processed sample also starts a fade, from
    // the zeroed previous output.
    if (t.character != lastCharacter)
    {
        fade = 1.0f;
        lastCharacter = t.character;
    }

    // countdown is 0 after a clear, so the first sample updates the oscillators; phase B starts a
    // quarter cycle ahead, matching valueB's start of 1.
    if (countdown <= 0)
    {
        phaseA += t.oscillatorIncrement;
        if (phaseA >= 1.0f)
            phaseA -= std::floor (phaseA);
        phaseB += 0.73f * t.oscillatorIncrement;
        if (phaseB >= 1.0f)
            phaseB -= std::floor (phaseB);
        valueA = std::sin (twoPi * phaseA);
        valueB = std::sin (twoPi * phaseB);
        countdown = t.oscillatorInterval;
    }
    --countdown;

    const float x = limit8 ((input.left + input.right) / 2.0f);
    // Written before the read, so a predelay of 1 sample returns this very input.
    preDelay.write (x);
    const float p = readLong (preDelay, t.predelaySamples);

    float v = limit8 (follow (inputLowpass, p, t.inputLowpassCoefficient));
    for (size_t i = 0; i < 4; ++i)
        v = allpassLong (inputDiffusers[i], v, t.diffuserDelays[i], t.diffuserGain);

    // The figure-eight tank: stage j writes delay line j, stage 1 is fed by delay 4.
    const float g = t.loopGain;
    const float gt = t.tankAllpassGain;
    // Modulation offsets in ms, opposite in sign on stages 1 and 3; at modulate 1 stage 1's length
    // swings ±2.4 ms.
    const std::array<float, 4> swing { 1.2f * valueA, 0.7f * valueB, -1.2f * valueA, -1.0f * valueB };
    std::array<float, 4> ap {};
    for (size_t j = 0; j < 4; ++j)
        ap[j] = t.tankAllpassScales[j] * (reverbTankAllpassMs[j] + 2.0f * t.modulate * swing[j]);
    const auto& len = t.tankDelays;

    // Stage 1 reads delay 4 before stage 4 writes this sample, which closes the loop with one
    // sample's lag.
    float s = limit8 (g * readLong (tankDelays[3], len[3]) + v);
    tankDelays[0].write (allpassLong (tankAllpasses[0], s, ap[0], gt));
    follow (dampingA, readLong (tankDelays[0], len[0]), t.dampingCoefficient);
    s = limit8 (limit8 (g * dampingA) + v);
    tankDelays[1].write (allpassLong (tankAllpasses[1], s, ap[1], gt));
    // Reads delay 2 after stage 2 wrote it, so a delay of 1 would return this sample's write.
    tankDelays[2].write (allpassLong (tankAllpasses[2], readLong (tankDelays[1], len[1]), ap[2], gt));
    follow (dampingB, readLong (tankDelays[2], len[2]), t.dampingCoefficient);
    s = limit8 (g * dampingB);
    tankDelays[3].write (allpassLong (tankAllpasses[3], s, ap[3], gt));

    float left = 0.0f;
    float right = 0.0f;
    // The early lines get a blend of the pre-delayed and the direct mono signal.
    const float r = limit8 (0.56f * p + 0.44f * x);
    for (size_t i = 0; i < 6; ++i)
    {
        const float y = readEarly (early[i], t.earlyDelays[i]);
        // Each early line feeds 0.16 of its own output back.
        early[i].write (0.16f * y + r);
        const float pan = reverbEarlyPans[i];
        // A tap panned to -0.78 adds to the left at full level and to the right at 0.22.
        left += (pan <= 0.0f ? 1.0f : 1.0f - pan) * y * t.earlyLevel;
        right += (pan >= 0.0f ? 1.0f : 1.0f + pan) * y * t.earlyLevel;
    }

    const float z = t.lateLevel;
    // The late taps read fractions of each tank delay's length, two taps per line, one added to
    // each side.
    left += z * (readLong (tankDelays[0], 0.06f * len[0]) + readLong (tankDelays[1], 0.514f * len[1])
                 - readLong (tankDelays[2], 0.472f * len[2]) + readLong (tankDelays[3], 0.169f * len[3]));
    right += z * (readLong (tankDelays[2], 0.084f * len[2]) + readLong (tankDelays[3], 0.575f * len[3])
                  - readLong (tankDelays[0], 0.473f * len[0]) + readLong (tankDelays[1], 0.033f * len[1]));

    // Only the selected character's extra network is written or read on a sample; the other keeps
    // whatever it held.
    if (t.character == static_cast<int> (ReverbCharacter::plate))
    {
        float c = limit8 (0.16f * (left + right) + 0.54f * v);
        for (size_t i = 0; i < 4; ++i)
            c = allpass (plateAllpasses[i], c, t.plateAllpassDelays[i], t.plateAllpassGain);
        std::array<float, 4> loop {};
        for (size_t i = 0; i < 4; ++i)
            loop[i] = readShort (plateLoops[i], t.plateLoopDelays[i]);
        const float kp = t.plateLoopGain;
        // The four loops form a ring, each fed by the previous loop's output with alternating
        // signs, scaled by the loop gain.
        plateLoops[0].write (c + 0.52f * kp * loop[3]);
        plateLoops[1].write (c - 0.44f * kp * loop[0]);
        plateLoops[2].write (c + 0.48f * kp * loop[1]);
        plateLoops[3].write (c - 0.4f * kp * loop[2]);
        const float pl = limit8 (0.46f * loop[0] - 0.22f * loop[1] + 0.34f * loop[2] + 0.18f * loop[3]);
        const float pr = limit8 (0.42f * loop[2] - 0.24f * loop[3] + 0.32f * loop[1] + 0.16f * loop[0]);
        left = limit8 (left + t.plateLevel * follow (plateToneLeft, pl, t.plateToneCoefficient));
        right = limit8 (right + t.plateLevel * follow (plateToneRight, pr, t.plateToneCoefficient));
    }
    else if (t.character == static_cast<int> (ReverbCharacter::cave))
    {
        std::array<float, 4> c4 {};
        // All four cave lines are read before any is written, so every write uses this sample's
        // reads.
        for (size_t i = 0; i < 4; ++i)
            c4[i] = readLong (cave[i], t.caveDelays[i]);
        const float h = limit8 (0.12f * (left + right) + 0.38f * v);
        const float kc = t.caveLoopGain;
        cave[0].write (h + 0.62f * kc * c4[3]);
        cave[1].write (h - 0.54f * kc * c4[0]);
        cave[2].write (h + 0.58f * kc * c4[1]);
        cave[3].write (h - 0.5f * kc * c4[2]);
        const float cl = limit8 (0.42f * c4[0] + 0.32f * c4[2] - 0.16f * c4[1] + 0.12f * c4[3]);
        const float cr = limit8 (0.42f * c4[3] + 0.3f * c4[1] - 0.14f * c4[2] + 0.12f * c4[0]);
        left = limit8 (left + t.caveLevel * follow (caveToneLeft, cl, t.caveToneCoefficient));
        right = limit8 (right + t.caveLevel * follow (caveToneRight, cr, t.caveToneCoefficient));
    }

    // Subtracting the low-passed signal leaves the high-passed remainder.
    left -= follow (lowCutLeft, left, t.lowCutCoefficient);
    right -= follow (lowCutRight, right, t.lowCutCoefficient);
    const float hl = follow (highCutLeft, left, t.highCutCoefficient);
    const float hr = follow (highCutRight, right, t.highCutCoefficient);

    auto wet = widen ({ softLimit (hl, t.softLimitGain), softLimit (hr, t.softLimitGain) }, t.width, t.character);

    // A new character (or the first sample after a clear) glides in from the last wet output.
    if (fade > fadeFloor)
    {
        // Linear blend from the previous output: at fade 0.5, half of each.
        wet.left = (1.0f - fade) * wet.left + fade * previousLeft;
        wet.right = (1.0f - fade) * wet.right + fade * previousRight;
        fade = std::max (fade - fadeStep, 0.0f);
    }
    // Updated on every sample, so a fade always starts from the last output actually returned.
    previousLeft = wet.left;
    previousRight = wet.right;

    // The dry signal is never fully removed: at mix 1 it stays at 0.28.
    return { limit8 (a * wet.left + (1.0f - 0.72f * a) * input.left),
             limit8 (a * wet.right + (1.0f - 0.72f * a) * input.right) };
}

void ReverbTank::clear() noexcept
{
    forEachLine (*this, [] (auto& line) { line.clear(); });
    dampingA = dampingB = inputLowpass = 0.0f;
    lowCutLeft = lowCutRight = highCutLeft = highCutRight = 0.0f;
    plateToneLeft = plateToneRight = caveToneLeft = caveToneRight = 0.0f;
    previousLeft = previousRight = 0.0f;
    phaseA = 0.0f;
    // These start values match the construction values in ReverbTank.
    phaseB = 0.25f;
    valueA = 0.0f;
    valueB = 1.0f;
    countdown = 0;
    fade = 0.0f;
    lastCharacter = -1;
    active = false;
}

void ReverbTank::prepare (double newSampleRate) noexcept
{
    // prepare always clears, so a new rate never runs on lines filled at the old one.
    sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0; // NaN fails the test too
    clear();
}
} // namespace rsq::dsp
