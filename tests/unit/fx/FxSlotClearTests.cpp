// A slot reset forgets its lines in constant time instead of zeroing megabytes on the audio thread.
// It must sound exactly like zeroed memory: after every bypass and type change the slot renders bit
// for bit what a freshly built slot renders, even when long tails filled every line beforehand, and a
// whole rack after its reset renders what a rack that never ran renders.

#include "dsp/engine/SynthEngine.h"
#include "dsp/fx/FxSlot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace rsq::dsp
{
namespace
{
constexpr double rate = 48000.0;

FxSlotSettings slotOf (FxType type, bool enabled = true, float mix = 1.0f)
{
    FxSlotSettings s;
    s.enabled = enabled;
    s.type = static_cast<int> (type);
    s.mix = mix;
    s.toMaster = 0.8f;
    return s;
}

// Long delay times and much feedback, so that the tails reach the far ends of every line.
ParameterSnapshot longTails()
{
    ParameterSnapshot s;
    auto& d = s.delay;
    d.timeL = 0; // "1/1" dotted: 3 s, 144,000 samples
    d.dotL = true;
    d.syncR = false;
    d.timeR = 7;
    d.feedbackL = d.feedbackR = 0.9f;
    d.crossFeedback = 0.2f;
    d.modAmount = 0.3f;
    d.saturate = 0.3f;
    auto& c = s.chorus;
    c.mix = 0.8f;
    c.feedback = 0.9f;
    c.voices = 8;
    c.depth = 1.0f;
    c.predelay = 0.05f;
    auto& r = s.reverb;
    r.type = 3; // Cave: its long lines too
    r.decay = 10.0f;
    r.size = 1.0f;
    r.feedback = 0.68f;
    return s;
}

// The reverb on slot parameters with its own mix at 0: the tank clears itself, the slot stays active.
FxSlotSettings reverbMixZero()
{
    auto s = slotOf (FxType::reverb);
    s.params[1] = 0.5f; // pre-delay, so that slot parameters are in use; p1, the mix, stays 0
    return s;
}

// Quiet noise on the left with impulses on both sides.
StereoSample testInput (uint32_t& seed, int n)
{
    seed = seed * 1664525u + 1013904223u;
    const float noise = static_cast<float> (seed >> 8) / 8388608.0f - 1.0f;
    return { n % 5000 == 0 ? 0.9f : 0.2f * noise, n % 7000 == 0 ? -0.9f : 0.0f };
}

// One stretch of the script: the slot's settings for a number of samples. A stretch that starts
// from a reset is compared with a fresh slot.
struct Stretch
{
    FxSlotSettings settings;
    int samples;
    bool startsFromReset;
};

TEST (FxSlotClearTest, ResetsSoundExactlyLikeZeroedLines)
{
    // clang-format off
    const Stretch script[] {
        { slotOf (FxType::dualDelay),                   600000, false }, // more than a whole delay line
        { slotOf (FxType::dualDelay, false),                 1, false }, // bypassed: a reset
        { slotOf (FxType::dualDelay),                   160000, true  },
        { slotOf (FxType::chorus),                       40000, true  }, // more than a whole chorus line
        { slotOf (FxType::hyperDimension),               40000, true  },
        { slotOf (FxType::dualDelay),                   160000, true  }, // old tails lie beyond what was written since
        { slotOf (FxType::dualDelay, true, 0.0f),            1, false }, // the slot mix at 0: a reset
        { slotOf (FxType::dualDelay),                   150000, true  },
        { slotOf (FxType::reverb),                      140000, true  }, // more than a whole reverb line
        { slotOf (FxType::reverb, false),                    1, false },
        { slotOf (FxType::reverb),                      140000, true  },
        { reverbMixZero(),                                   1, false }, // the reverb's own clear
        { slotOf (FxType::reverb),                       30000, true  },
        { slotOf (FxType::chorus),                        1000, true  },
        { slotOf (FxType::reverb),                       30000, true  },
    };
    // clang-format on
    const ParameterSnapshot patch = longTails();
    auto slot = std::make_unique<FxSlot>();
    slot->prepare (rate);
    std::unique_ptr<FxSlot> fresh;
    uint32_t seed = 99u;
    int stretchIndex = 0;
    for (const auto& stretch : script)
    {
        if (stretch.startsFromReset)
        {
            fresh = std::make_unique<FxSlot>();
            fresh->prepare (rate);
        }
        for (int n = 0; n < stretch.samples; ++n)
        {
            const auto x = testInput (seed, n);
            const auto y = slot->processSample (x, stretch.settings, patch);
            if (stretch.startsFromReset)
            {
                const auto expected = fresh->processSample (x, stretch.settings, patch);
                ASSERT_TRUE (y.left == expected.left && y.right == expected.right)
                    << "stretch " << stretchIndex << ", sample " << n << ": " << y.left << " against " << expected.left;
            }
        }
        ++stretchIndex;
    }
}

TEST (FxSlotClearTest, ARackResetSoundsExactlyLikeARackThatNeverRan)
{
    auto patch = longTails();
    constexpr FxType types[] { FxType::dualDelay, FxType::reverb,         FxType::chorus,
                               FxType::reverb,    FxType::hyperDimension, FxType::dualDelay };
    for (size_t n = 0; n < 6; ++n)
        patch.fxSlots[n] = slotOf (types[n]);
    SynthEngine::FxRack used;
    SynthEngine::FxRack fresh;
    SynthEngine::prepareFxRack (used, rate);
    SynthEngine::prepareFxRack (fresh, rate);

    uint32_t seed = 7u;
    for (int n = 0; n < 140000; ++n) // every reverb line wraps; the delay lines fill past their taps
        SynthEngine::processFxRack (used, testInput (seed, n), patch);
    SynthEngine::resetFxRack (used);
    for (int n = 0; n < 30000; ++n)
    {
        const auto x = testInput (seed, n);
        const auto y = SynthEngine::processFxRack (used, x, patch);
        const auto expected = SynthEngine::processFxRack (fresh, x, patch);
        ASSERT_TRUE (y.left == expected.left && y.right == expected.right) << "sample " << n;
    }
}
} // namespace
} // namespace rsq::dsp
