/*
 * Runs a voice LFO. tick picks a free or tempo-synced rate and evaluates up to two shapes through
 * shapeValue at the shared phase plus per-shape offsets, then blends and scales them and advances
 * the phase. The random shapes keep their draws, step counter and glide in the LFO's own fields,
 * so two random shapes in both slots share one generator and one counter. seed and rest set every
 * field that tick carries over time, seed from a seed value and rest from a fixed per-LFO table.
 * startNote calls seed only for retriggered LFOs.
 */
#include "dsp/mod/VoiceLfo.h"

#include "dsp/mod/RandomGenerator.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
constexpr float twoPi = 6.28318530717958647692f;
constexpr float pi = 3.14159265358979323846f;

// Both random-walk shapes draw a new value after this many samples, whatever the LFO's rate.
constexpr int32_t randomStepSamples = 512;
// Share of the remaining distance to the glide target covered on each call, however many samples
// the call spans.
constexpr float randomGlideCoefficient = 0.006f;

// Wraps a finite value into 0..1: -0.25 gives 0.75, 1.0 gives 0.
float fraction (float x) noexcept
{
    return x - std::floor (x);
}

// Fixed state of each LFO after a reset, so an idle voice's LFOs are reproducible.
struct LfoRestState
{
    // Starting value for both the held and the gliding random output.
    float holdAndGlide;
    float glideTarget;
    uint32_t randomState;
};

// clang-format off
constexpr LfoRestState restStates[4] = {
    {  0.18392646f, 0.59298754f, 0xcbe70372u }, // LFO A
    {  0.53281033f, 0.5020684f,  0xc043c6c9u }, // LFO B
    {  0.8816942f,  0.41114938f, 0xb4a08a20u }, // LFO C
    { -0.76942205f, 0.32023025f, 0xa8fd4d77u }, // LFO D
};

// Hz at 120 BPM: "4/1", "2/1", "1/1", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128".
constexpr float syncDivisionRates[] = { 0.125f, 0.25f, 0.5f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f };
// clang-format on
} // namespace

// Out-of-range indices clamp to the table's ends: -1 reads 0.125 Hz, 12 reads 64 Hz.
float lfoSyncDivisionRate (int index) noexcept
{
    constexpr int last = static_cast<int> (std::size (syncDivisionRates)) - 1;
    return syncDivisionRates[std::clamp (index, 0, last)];
}

namespace
{
// Shapes that advance the LFO's random generator: they run even where the blend does not need them.
bool drawsRandomValues (int shape) noexcept
{
    const auto s = static_cast<LfoShape> (shape);
    return s == LfoShape::Noise || s == LfoShape::RandomGlide || s == LfoShape::RandomHold;
}

// Shapes built on the plain sine of the bent phase (an unknown index reads as Sine).
bool usesSine (int shape) noexcept
{
    // Lets shapeValue skip std::sin for the shapes that never read it.
    switch (static_cast<LfoShape> (shape))
    {
        case LfoShape::Ramp: case LfoShape::Triangle: case LfoShape::Saw: case LfoShape::SawHalf:
        case LfoShape::Square: case LfoShape::CurveDown: case LfoShape::CurveUp: case LfoShape::Chimes:
        case LfoShape::HalfSine: case LfoShape::DoubleFall: case LfoShape::ThreeSteps:
        case LfoShape::FourSteps: case LfoShape::EightSteps: case LfoShape::Noise:
        case LfoShape::RandomGlide: case LfoShape::RandomHold:
            return false;
        default:
            return true;
    }
}
} // namespace

float VoiceLfo::shapeValue (int shape, float shapePhase, float bend, int elapsedSamples) noexcept
{
    // Unbent, the exponent is 2^0 = 1 and x^1 is x exactly: no exp2 and pow needed.
    const float b = std::clamp (bend, -1.0f, 1.0f);
    const float f = fraction (shapePhase);
    // A positive bend lowers the exponent and moves faster through the start of the cycle. Bend
    // 0.5 gives exponent 0.5, so phase 0.25 reads as 0.5, and bend -1 gives exponent 4.
    const float p = b == 0.0f ? f : std::pow (f, std::exp2 (-2.0f * b));
    // The random counter advances by 1..32 per call, however many samples actually passed.
    const int e = std::clamp (elapsedSamples, 1, 32);
    const float s = usesSine (shape) ? std::sin (twoPi * p) : 0.0f;

    switch (static_cast<LfoShape> (shape))
    {
        case LfoShape::Sine:        return s;
        case LfoShape::Ramp:        return 2.0f * p - 1.0f;
        case LfoShape::Triangle:    return 1.0f - 4.0f * std::abs (p - 0.5f);
        case LfoShape::Saw:         return 1.0f - 2.0f * p;
        case LfoShape::SawHalf:     return p < 0.5f ? 1.0f - 4.0f * p : -1.0f;
        case LfoShape::Square:      return p < 0.5f ? 1.0f : -1.0f;
        case LfoShape::TubeSoft:    return std::tanh (1.5f * s);
        case LfoShape::TubeStrong:  return std::tanh (3.5f * s);
        case LfoShape::Waist:       return (1.0f - 0.55f * s) * s;
        case LfoShape::CurveDown:   return 1.0f - 2.0f * std::pow (p, 0.35f);
        case LfoShape::CurveUp:     return 2.0f * std::pow (p, 2.4f) - 1.0f;
        case LfoShape::Chimes:      return 0.65f * std::sin (3.0f * twoPi * p) + 0.25f * std::sin (7.0f * twoPi * p);
        case LfoShape::Planes:
        {
            const float q = fraction (2.0f * p);
            return 0.45f * (1.0f - 4.0f * std::abs (q - 0.5f)) + 0.55f * s;
        }
        case LfoShape::HalfSine:    return std::sin (pi * p);
        case LfoShape::FmSine:      return std::sin (twoPi * p + 1.8f * s);
        case LfoShape::DoubleFall:  return 1.0f - 2.0f * std::sqrt (p);
        // floor(3p) is 0, 1 or 2, so the three levels are -1, 0 and 1; FourSteps gives -1, -1/3,
        // 1/3 and 1.
        case LfoShape::ThreeSteps:  return std::floor (3.0f * p) / 2.0f * 2.0f - 1.0f;
        case LfoShape::FourSteps:   return std::floor (4.0f * p) / 3.0f * 2.0f - 1.0f;
        case LfoShape::EightSteps:  return std::floor (8.0f * p) / 7.0f * 2.0f - 1.0f;
        case LfoShape::Noise:
            // Noise ignores the phase and draws a fresh value on every call.
            randomState = nextRandom (randomState);
            return bipolarRandom (randomState);
        case LfoShape::RandomGlide:
            randomCounter += e;
            // The test is strictly greater. With 8 samples per call the counter reaches 520 on the
            // 65th call, so a new value is drawn every 520 samples.
            if (randomCounter > randomStepSamples)
            {
                randomCounter = 0;
                randomState = nextRandom (randomState);
                glideTarget = bipolarRandom (randomState);
            }
            glideValue += (glideTarget - glideValue) * randomGlideCoefficient;
            return glideValue;
        case LfoShape::RandomHold:
            randomCounter += e;
            if (randomCounter > randomStepSamples)
            {
                randomCounter = 0;
                randomState = nextRandom (randomState);
                holdValue = bipolarRandom (randomState);
            }
            return holdValue;
    }
    // Indices outside the enum read as Sine.
    return s;
}

float VoiceLfo::tick (const LfoSettings& settings, int elapsedSamples) noexcept
{
    // A disabled or silent LFO returns before its timer and phase move, so its delay counts time
    // only while it is enabled with a level.
    if (! settings.enabled || settings.level <= 0.00001f)
    {
        output = 0.0f;
        return 0.0f;
    }

    // While the delay runs the phase stays put, so the wave starts from its seeded phase once the
    // delay ends.
    elapsedSeconds += static_cast<float> (elapsedSamples / sampleRate);
    if (elapsedSeconds < settings.delay)
    {
        output = 0.0f;
        return 0.0f;
    }

    float rateHz = settings.rate;
    if (settings.sync)
    {
        rateHz = lfoSyncDivisionRate (settings.syncRate);
        // Dotted wins when both flags are set.
        if (settings.dot)
            rateHz *= 1.5f;
        else if (settings.trip)
            rateHz *= 2.0f / 3.0f;
    }

    // The increment is capped just under half a cycle per call, and a negative rate gives no
    // movement.
    const float increment = std::clamp (static_cast<float> (rateHz * elapsedSamples / sampleRate), 0.0f, 0.49f);

    const float a = shapeValue (settings.waveA, fraction (phase + settings.phaseA), settings.bendA, elapsedSamples);
    // Without a blend, a + (b - a) x 0 is a for any finite b and finite, non-zero a (the sum's
    // sign of zero is all that b could change), so a plain second shape need not be worked out.
    const bool secondShapeMatters = settings.xfade != 0.0f || a == 0.0f || ! std::isfinite (a)
                                    || drawsRandomValues (settings.waveB) || ! std::isfinite (phase + settings.phaseB)
                                    || ! std::isfinite (settings.bendB);
    float v = a;
    if (secondShapeMatters)
    {
        const float b = shapeValue (settings.waveB, fraction (phase + settings.phaseB), settings.bendB, elapsedSamples);
        v = a + (b - a) * settings.xfade;
    }
    // Unipolar output maps -1..1 to 0..1 before the level and fade are applied.
    if (! settings.bipolar)
        v = 0.5f * v + 0.5f;

    float fadeGain = 1.0f;
    // Linear fade-in from the end of the delay: a delay of 0.5 s and a fade of 1 s give gain 0.5
    // at 1 s elapsed.
    if (settings.fade > 0.0001f)
        fadeGain = std::clamp ((elapsedSeconds - settings.delay) / settings.fade, 0.0f, 1.0f);

    output = v * settings.level * fadeGain;
    // The phase moves after the output, so the first audible call reads the starting phase.
    phase = fraction (phase + increment);
    // Only the returned value is replaced by 0; the stored output keeps the raw product.
    return std::isfinite (output) ? output : 0.0f;
}

void VoiceLfo::seed (uint32_t seedValue) noexcept
{
    // A zero seed is swapped for a fixed non-zero one.
    const uint32_t x = seedValue != 0 ? seedValue : 0x87654321u;
    // j sets both the hold and glide start values and k sets the glide target. k also becomes the
    // generator state, so the next draw follows k.
    const uint32_t j = nextRandom (x);
    const uint32_t k = nextRandom (j);
    randomState = k;
    holdValue = glideValue = bipolarRandom (j);
    glideTarget = bipolarRandom (k);
    phase = elapsedSeconds = output = 0.0f;
    randomCounter = 0;
}

void VoiceLfo::startNote (const LfoSettings& settings, uint32_t seedValue) noexcept
{
    if (settings.retrigger)
        seed (seedValue);
}

void VoiceLfo::rest (int lfoIndex) noexcept
{
    // Indices outside 0..3 clamp to LFO A or D.
    const auto& r = restStates[std::clamp (lfoIndex, 0, 3)];
    phase = elapsedSeconds = output = 0.0f;
    randomCounter = 0;
    holdValue = glideValue = r.holdAndGlide;
    glideTarget = r.glideTarget;
    randomState = r.randomState;
}
} // namespace rsq::dsp
