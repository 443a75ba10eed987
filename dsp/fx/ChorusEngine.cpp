#include "dsp/fx/ChorusEngine.h"

#include "dsp/fx/CycleSine.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
constexpr float silentMix = 0.00001f;
constexpr float feedbackLimit = 0.92f;
constexpr float pi = 3.14159265358979323846f;
constexpr float twoPi = 2.0f * pi;

// The rotation from one voice to the next, cos and sin of 2 pi / n, for n = 1..8.
struct VoiceStep
{
    float cosine;
    float sine;
};

// clang-format off
constexpr std::array<VoiceStep, 9> voiceSteps { {
    { 1.0f,          0.0f },          // unused
    { 1.0f,          0.0f },          // 1 voice: a whole cycle
    { -1.0f,         0.0f },          // 2: half a cycle
    { -0.5f,         0.8660254038f }, // 3
    { 0.0f,          1.0f },          // 4
    { 0.3090169944f, 0.9510565163f }, // 5
    { 0.5f,          0.8660254038f }, // 6
    { 0.6234898019f, 0.7818314825f }, // 7
    { 0.7071067812f, 0.7071067812f }, // 8
} };
// clang-format on

float limitDelay (float delay) noexcept
{
    return std::isnan (delay) ? ChorusLine::minimumDelay
                              : std::clamp (delay, ChorusLine::minimumDelay, ChorusLine::maximumDelay);
}

void write (ChorusLine& line, float x) noexcept
{
    line.samples[static_cast<size_t> (line.writeIndex)] = x;
    line.writeIndex = (line.writeIndex + 1) & ChorusLine::mask;
    line.written.noteWrite (ChorusLine::length);
}

float sampleAt (const ChorusLine& line, int index) noexcept
{
    return line.written.sampleAt (line.samples.data(), index, line.writeIndex, ChorusLine::mask);
}
} // namespace

float ChorusEngine::sanitize (float x) noexcept
{
    if (! std::isfinite (x) || std::abs (x) < 1e-20f)
        return 0.0f;
    return std::clamp (x, -1.5f, 1.5f);
}

float ChorusEngine::read (const ChorusLine& line, float delay) noexcept
{
    const float position = static_cast<float> (line.writeIndex) - limitDelay (delay);
    const float whole = std::floor (position);
    const float frac = position - whole;
    const int index = static_cast<int> (whole) & ChorusLine::mask; // within -32,764..32,767 before the mask
    const float a = sampleAt (line, index);
    const float b = sampleAt (line, (index + 1) & ChorusLine::mask);
    return sanitize (a + (b - a) * frac);
}

float chorusCutCoefficient (float frequencyHz, double sampleRate) noexcept
{
    const double f = frequencyHz >= 10.0f ? std::min (static_cast<double> (frequencyHz), 0.45 * sampleRate) : 10.0;
    return static_cast<float> (std::clamp (1.0 - std::exp (-2.0 * 3.14159265358979323846 * f / sampleRate), 0.0001, 0.99));
}

void ChorusEngine::voiceDelays (int n, float phaseNow, float base, float swing, float leftShift, float rightShift,
                                std::array<ChorusVoiceDelays, 8>& delays) noexcept
{
    // Voice k sits at g = k / n + phase: sin(2 pi g + sL) on the left, s_k sin(2 pi (g + 0.31) + sR)
    // on the right. The first voice's sines come from the polynomial; each further voice turns
    // both by 2 pi / n, so eight voices cost four sine evaluations, not sixteen.
    const VoiceStep step = voiceSteps[static_cast<size_t> (n)];
    const float leftCycles = phaseNow + leftShift / twoPi;
    const float rightCycles = phaseNow + 0.31f + rightShift / twoPi;
    float leftSine = sineOfCycles (leftCycles);
    float leftCosine = sineOfCycles (leftCycles + 0.25f);
    float rightSine = sineOfCycles (rightCycles);
    float rightCosine = sineOfCycles (rightCycles + 0.25f);
    for (int k = 0; k < n; ++k)
    {
        const float side = k % 2 == 0 ? swing : -swing;
        delays[static_cast<size_t> (k)] = { limitDelay (base + swing * leftSine), limitDelay (base + side * rightSine) };
        const float nextLeftSine = leftSine * step.cosine + leftCosine * step.sine;
        leftCosine = leftCosine * step.cosine - leftSine * step.sine;
        leftSine = nextLeftSine;
        const float nextRightSine = rightSine * step.cosine + rightCosine * step.sine;
        rightCosine = rightCosine * step.cosine - rightSine * step.sine;
        rightSine = nextRightSine;
    }
}

StereoSample ChorusEngine::process (StereoSample input, const ChorusSettings& s) noexcept
{
    const float m = std::min (s.mix, 1.0f);
    if (! (m > silentMix)) // below 0, at 0 or not a number
        return input;

    const auto fs = static_cast<float> (sampleRate);
    phase = fractionOf (phase + s.rate / fs);
    if (! std::isfinite (phase))
        phase = 0.0f;

    const float feedback = std::clamp (s.feedback, -feedbackLimit, feedbackLimit);
    write (left, sanitize (feedback * feedbackLeft + input.left));
    write (right, sanitize (feedback * feedbackRight + input.right));

    const int n = std::clamp (s.voices, 1, 8);
    const float base = (s.predelay + 0.004f + 0.003f * s.offset) * fs;
    // Depth 0 stops the modulation: every voice reads the one base delay, a plain echo.
    const float swing = s.depth > 0.0f ? (0.0015f + 0.018f * s.depth) * fs : 0.0f;
    std::array<ChorusVoiceDelays, 8> delays;
    voiceDelays (n, phase, base, swing, pi * s.shift1, pi * s.shift2, delays);
    float sumLeft = 0.0f;
    float sumRight = 0.0f;
    for (int k = 0; k < n; ++k)
    {
        sumLeft += read (left, delays[static_cast<size_t> (k)].left);
        sumRight += read (right, delays[static_cast<size_t> (k)].right);
    }
    float wetLeft = sumLeft / static_cast<float> (n);
    float wetRight = sumRight / static_cast<float> (n);
    feedbackLeft = wetLeft;
    feedbackRight = wetRight;

    const float low = lowCutCoefficient.at (s.lowCut, sampleRate);
    lowCutLeft += (wetLeft - lowCutLeft) * low;
    lowCutRight += (wetRight - lowCutRight) * low;
    wetLeft -= lowCutLeft;
    wetRight -= lowCutRight;

    const float high = highCutCoefficient.at (s.highCut, sampleRate);
    highCutLeft += (wetLeft - highCutLeft) * high;
    highCutRight += (wetRight - highCutRight) * high;

    // A filter state that stopped being finite would stay so: start the filters again.
    if (! std::isfinite ((lowCutLeft + lowCutRight) + (highCutLeft + highCutRight)))
        lowCutLeft = lowCutRight = highCutLeft = highCutRight = 0.0f;

    return { sanitize (input.left + m * (highCutLeft - input.left)),
             sanitize (input.right + m * (highCutRight - input.right)) };
}

void ChorusEngine::clearLine (ChorusLine& line) noexcept
{
    line.writeIndex = 0;
    line.written.clear();
}

void ChorusEngine::reset() noexcept
{
    clearLine (left);
    clearLine (right);
    phase = 0.0f;
    lowCutLeft = lowCutRight = highCutLeft = highCutRight = 0.0f;
    feedbackLeft = feedbackRight = 0.0f;
}

void ChorusEngine::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0; // NaN fails the test too
    reset();
}
} // namespace rsq::dsp
