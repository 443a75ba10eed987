// Every effect type through a slot at the extreme sample rates, with noise and impulses, on its
// group settings and on slot parameters: the output stays finite and within the type's bound, and
// the effect is heard.

#include "dsp/fx/FxSlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace rsq::dsp
{
namespace
{
// The largest output magnitude each type may give for input within -1..1. The delay's wet path can
// exceed its line's 1.25 in its filters' resonant rows; the chorus sanitises its output to 1.5; the
// reverb's soft limiter keeps its wet signal near its dry level.
struct TypeBound
{
    FxType type;
    float bound;
};

// clang-format off
constexpr TypeBound sweptTypes[] {
    { FxType::dualDelay,      2.0f },
    { FxType::reverb,         2.0f },
    { FxType::chorus,         1.5f },
    { FxType::hyperDimension, 1.5f },
};
// clang-format on

constexpr double sweptRates[] { 8000.0, 44100.0, 96000.0, 192000.0 };

// Noise within -1..1 with full-scale impulses every 0.1 s, alternating sides.
struct TestSignal
{
    uint32_t seed = 12345u;

    StereoSample at (int n, double rate)
    {
        const int period = static_cast<int> (0.1 * rate);
        if (n % period == 0)
            return (n / period) % 2 == 0 ? StereoSample { 1.0f, 0.0f } : StereoSample { 0.0f, -1.0f };
        return { next(), next() };
    }

    float next()
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float> (seed >> 8) / 8388608.0f - 1.0f;
    }
};

// A patch that pushes every effect hard: long times, high feedback, all chorus voices.
ParameterSnapshot hardPatch()
{
    ParameterSnapshot s;
    auto& d = s.delay;
    d.mixL = d.mixR = 1.0f;
    d.feedbackL = d.feedbackR = 0.95f;
    d.crossFeedback = 0.95f;
    d.saturate = 1.0f;
    d.modAmount = 1.0f;
    d.filterTypeL = 8;
    d.filterTypeR = 6;
    d.filterResoL = d.filterResoR = 1.0f;
    d.timeL = 6;
    d.timeR = 7;
    auto& c = s.chorus;
    c.mix = 1.0f;
    c.depth = 1.0f;
    c.feedback = 0.95f;
    c.voices = 8;
    c.rate = 10.0f;
    c.predelay = 0.05f;
    c.offset = 1.0f;
    auto& r = s.reverb;
    r.type = 2; // Plate: the loudest character
    r.mix = 1.0f;
    r.decay = 10.0f;
    r.feedback = 1.0f;
    r.size = 1.0f;
    r.modulate = 1.0f;
    r.diffusion = 1.0f;
    r.earlyLate = 0.0f;
    r.width = 1.0f;
    return s;
}

TEST (FxSlotTypeSweepTest, EveryTypeStaysFiniteAndBoundedAtEveryRate)
{
    const ParameterSnapshot patch = hardPatch();
    auto slot = std::make_unique<FxSlot>();
    for (const auto& row : sweptTypes)
        for (double rate : sweptRates)
            for (int parameters = 0; parameters < 3; ++parameters)
            {
                FxSlotSettings settings;
                settings.enabled = true;
                settings.type = static_cast<int> (row.type);
                settings.mix = 1.0f;
                settings.toMaster = 1.0f;
                if (parameters == 1)
                    settings.params.fill (1.0f);
                if (parameters == 2)
                    for (size_t p = 0; p < settings.params.size(); ++p)
                        settings.params[p] = static_cast<float> ((p * 7 + 3) % 11) / 10.0f;

                slot->prepare (rate);
                slot->reset();
                TestSignal signal;
                float largest = 0.0f;
                bool changed = false;
                const int samples = static_cast<int> (0.4 * rate);
                for (int n = 0; n < samples; ++n)
                {
                    const auto x = signal.at (n, rate);
                    const auto y = slot->processSample (x, settings, patch);
                    ASSERT_TRUE (std::isfinite (y.left) && std::isfinite (y.right))
                        << "type " << settings.type << " at " << rate << " Hz, parameters " << parameters << ", sample " << n;
                    largest = std::max ({ largest, std::abs (y.left), std::abs (y.right) });
                    changed = changed || y.left != x.left || y.right != x.right;
                }
                EXPECT_LE (largest, row.bound) << "type " << settings.type << " at " << rate << " Hz, parameters " << parameters;
                EXPECT_TRUE (changed) << "type " << settings.type << " at " << rate << " Hz, parameters " << parameters;
            }
}
} // namespace
} // namespace rsq::dsp
