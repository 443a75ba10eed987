#pragma once

#include "dsp/filters/VoiceFilter.h"
#include "tests/support/RenderGoldenSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

// Fixed renders of every filter model through VoiceFilter::processSample, reduced to a hash of the
// output's float bit patterns plus a few probe samples. The equality test compares them against
// golden data captured from a known-good build, so a rework of the filter code that is meant to
// leave the sound alone (speed work, refactoring) can prove that not one output bit moved.
namespace rsq::dsp::render_cases
{
inline constexpr int renderLength = 3072;
inline constexpr int probeCount = 4; // probe samples per channel
inline constexpr std::array<int, probeCount> probeIndices { 700, 1500, 2400, 3071 };

struct RenderCase
{
    int model = 0;       // 0..55; -1 walks through every model, switching every switchInterval samples
    int quality = 0;
    double sampleRate = 44100.0;
    bool highResonance = false;
};

inline constexpr int switchInterval = 64;

struct RenderDigest
{
    uint64_t hash = 0;
    std::array<uint32_t, 2 * probeCount> probes {}; // left probes, then right probes (float bits)
};

// Every model at qualities 0..2, 44.1 and 96 kHz, low and high resonance; then one model-switching
// walk per quality and rate.
inline std::vector<RenderCase> allRenderCases()
{
    std::vector<RenderCase> cases;
    for (int model = 0; model < FilterModelCode::count; ++model)
        for (int quality : { 0, 1, 2 })
            for (double rate : { 44100.0, 96000.0 })
                for (bool high : { false, true })
                    cases.push_back ({ model, quality, rate, high });
    for (int quality : { 0, 1, 2 })
        for (double rate : { 44100.0, 96000.0 })
            cases.push_back ({ -1, quality, rate, true });
    return cases;
}

// xorshift32: the same noise on every platform.
struct NoiseSource
{
    uint32_t state = 0x9e3779b9u;
    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float> (state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
};

inline FilterSettings caseSettings (int model, const RenderCase& c)
{
    FilterSettings s;
    s.type = model;
    s.enabled = model != FilterModelCode::none;
    s.quality = c.quality;
    s.resonance = c.highResonance ? 0.93f : 0.22f;
    s.drive = c.highResonance ? 0.7f : 0.15f;
    s.treble = 0.25f;
    s.envAmount = 0.6f;
    s.keyfollow = 0.5f;
    return s;
}

// Segments: signal with a cutoff sweep (0..1535), silence so tails ring out and the silent path is
// taken (1536..2047), signal with other resonance and drive plus one NaN and one huge sample
// (2048..2559), then a fresh note at other settings (2560..3071).
inline RenderDigest renderCase (const RenderCase& c)
{
    VoiceFilter filter;
    filter.prepare (c.sampleRate);
    const int firstModel = c.model < 0 ? 0 : c.model;
    FilterSettings s = caseSettings (firstModel, c);
    filter.noteOn (s);

    NoiseSource noise;
    float phaseL = 0.0f, phaseR = 0.31f;
    const auto fs = static_cast<float> (c.sampleRate);
    RenderDigest digest;
    render_golden::DigestWriter<RenderDigest, probeCount> writer { digest, probeIndices };

    for (int i = 0; i < renderLength; ++i)
    {
        if (c.model < 0 && i % switchInterval == 0)
        {
            s.type = (i / switchInterval) % FilterModelCode::count;
            s.enabled = s.type != FilterModelCode::none;
        }
        if (i == 2048)
        {
            s.resonance = c.highResonance ? 0.6f : 0.985f;
            s.drive = c.highResonance ? 0.05f : 1.0f;
            s.treble = -0.4f;
        }
        if (i == 2560)
        {
            s.resonance = c.highResonance ? 0.99f : 0.45f;
            s.drive = 0.35f;
            s.cutoff = 3000.0f;
            filter.noteOn (s);
        }

        // Cutoff knob: 60 Hz up to 14 kHz and back, on a log scale, over the first segment.
        const float sweep = 0.5f - 0.5f * std::cos (2.0f * std::numbers::pi_v<float> * static_cast<float> (i) / 1536.0f);
        if (i < 2560)
            s.cutoff = 60.0f * std::exp2 (sweep * 7.865f);
        const float t = static_cast<float> (i % 1024) / 1024.0f;
        const float envelope = std::min (1.0f, 8.0f * t) * std::exp (-3.0f * t);
        const float modulation = 0.3f * std::sin (2.0f * std::numbers::pi_v<float> * static_cast<float> (i) / 700.0f);

        float left = 0.0f, right = 0.0f;
        const bool silent = i >= 1536 && i < 2048;
        phaseL += 110.0f / fs;
        phaseL -= std::floor (phaseL);
        phaseR += 164.0f / fs;
        phaseR -= std::floor (phaseR);
        const float n = noise.next();
        if (! silent)
        {
            left = 0.7f * (2.0f * phaseL - 1.0f) + 0.2f * n;
            right = 0.6f * (2.0f * phaseR - 1.0f) - 0.15f * n;
        }
        if (i == 2300)
            left = std::numeric_limits<float>::quiet_NaN();
        if (i == 2301)
            right = 1.0e30f;

        const StereoSample out = filter.processSample ({ left, right }, s, envelope, modulation, 67);
        writer.add (i, out.left, out.right);
    }
    writer.finish();
    return digest;
}
} // namespace rsq::dsp::render_cases
