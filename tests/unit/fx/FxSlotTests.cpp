/*
 * Unit tests for one effect slot and the engine's six-slot rack. They check default and fallback
 * preparation values, bit-exact bypass, that slot order matters, state clearing on disable or type
 * change, near-silence skipping, wet-signal scaling, the dry/wet helper and the compressor's
 * static gain. The main fixture prepares a slot and a rack at 48 kHz. Its snapshot sets drive,
 * gain and mix so the saturator, equaliser and distortion audibly change the signal. The
 * compressor fixture calls processCompressor directly on a fresh slot until its envelope settles.
 */
#include "dsp/engine/SynthEngine.h"
#include "dsp/fx/FxSlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace rsq::dsp
{
namespace
{
// Both fixtures prepare at this rate, so every 44100 checked below is a fallback value rather than
// this one.
constexpr double rate = 48000.0;

// Mix and toMaster default to 1 so the wet path is fully heard unless a test lowers them.
FxSlotSettings enabledSlot (FxType type, float mix = 1.0f, float toMaster = 1.0f)
{
    FxSlotSettings s;
    s.enabled = true;
    s.type = static_cast<int> (type);
    s.mix = mix;
    s.toMaster = toMaster;
    return s;
}

// Left peaks near 0.7 and right near 0.4. The same index always gives the same sample, so two
// slots fed the same n range get identical input.
StereoSample noise (int n)
{
    // A fixed, busy test signal without a random generator's state.
    const float x = static_cast<float> (n);
    return { 0.5f * std::sin (0.37f * x) + 0.2f * std::sin (2.1f * x), 0.4f * std::cos (0.23f * x) };
}

struct FxSlotTest : ::testing::Test
{
    std::unique_ptr<FxSlot> slot = std::make_unique<FxSlot>();
    std::unique_ptr<SynthEngine::FxRack> rack = std::make_unique<SynthEngine::FxRack>();
    // Every processSample call in a fixture reads this one snapshot; rack tests overwrite its
    // fxSlots between phases.
    ParameterSnapshot snapshot;

    FxSlotTest()
    {
        slot->prepare (rate);
        SynthEngine::prepareFxRack (*rack, rate);
        snapshot.saturator.mix = 1.0f;
        snapshot.saturator.globalDrive = 0.7f;
        snapshot.eq.bands[1].gain = 9.0f;
        snapshot.distortion.mix = 1.0f;
        snapshot.distortion.drive = 0.6f;
    }

    // Start lets a call continue the signal where an earlier one stopped, e.g. 100 samples from 0
    // then 100 from 100. Only the final output is returned.
    StereoSample run (FxSlot& s, const FxSlotSettings& settings, int samples, int start = 0)
    {
        StereoSample y {};
        for (int n = start; n < start + samples; ++n)
            y = s.processSample (noise (n), settings, snapshot);
        return y;
    }
};

// Prepare rejects zero, 1000 Hz, negative and NaN rates, leaving 44100 in the slot and in each
// effect it owns.
TEST_F (FxSlotTest, ConstructionAndPreparationValues)
{
    auto freshSlot = std::make_unique<FxSlot>();
    FxSlot& fresh = *freshSlot;
    EXPECT_EQ (fresh.sampleRate, 44100.0);
    EXPECT_EQ (fresh.lastType, 0);
    EXPECT_FALSE (fresh.active);
    EXPECT_EQ (fresh.distortion.left.dcCoefficient, 0.995f);
    EXPECT_EQ (fresh.equalizer.left[0].lastType, -999);
    EXPECT_EQ (fresh.cachedSlotSettings, FxSlotSettings {});

    for (double bad : { 0.0, 1000.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        fresh.prepare (bad);
        EXPECT_EQ (fresh.sampleRate, 44100.0);
        EXPECT_EQ (fresh.equalizer.sampleRate, 44100.0);
        EXPECT_EQ (fresh.saturator.sampleRate, 44100.0);
        EXPECT_EQ (fresh.distortion.sampleRate, 44100.0);
        EXPECT_EQ (fresh.delay.sampleRate, 44100.0);
        EXPECT_EQ (fresh.chorus.sampleRate, 44100.0);
    }
}

// The six bypass routes are: disabled, type none, a mix of 0.0001, toMaster 0, NaN mix and
// infinite toMaster. Even the tiny finite mix must give the input unchanged, not a blend.
TEST_F (FxSlotTest, SixBypassedSlotsReturnTheInputBitForBit)
{
    // Each slot bypassed a different way, each after having run, so each reset runs once too.
    const FxSlotSettings bypassed[6] = {
        [] { auto s = enabledSlot (FxType::saturator); s.enabled = false; return s; }(),
        enabledSlot (FxType::none),
        enabledSlot (FxType::equalizer, 0.0001f),
        enabledSlot (FxType::distortion, 1.0f, 0.0f),
        enabledSlot (FxType::compressor, std::numeric_limits<float>::quiet_NaN()),
        enabledSlot (FxType::saturator, 1.0f, std::numeric_limits<float>::infinity()),
    };
    // Each slot first runs as a full-mix saturator so it holds state, which the later bypass must
    // clear.
    for (size_t n = 0; n < 6; ++n)
    {
        auto running = bypassed[n];
        running.enabled = true;
        running.type = static_cast<int> (FxType::saturator);
        running.mix = running.toMaster = 1.0f;
        snapshot.fxSlots[n] = running;
    }
    for (int n = 0; n < 32; ++n)
        SynthEngine::processFxRack (*rack, noise (n), snapshot);

    for (size_t n = 0; n < 6; ++n)
        snapshot.fxSlots[n] = bypassed[n];
    for (int n = 0; n < 256; ++n)
    {
        const auto x = noise (n);
        const auto y = SynthEngine::processFxRack (*rack, x, snapshot);
        ASSERT_EQ (y.left, x.left);
        ASSERT_EQ (y.right, x.right);
    }
    // Bypass in every form also marks the slot inactive and zeroes the saturator's state.
    for (const auto& s : *rack)
    {
        EXPECT_FALSE (s.active);
        EXPECT_EQ (s.saturator.left.split180a, 0.0f);
    }
}

// Eq and distortion go in the second and fifth slots, then swap. Distortion is nonlinear, so the
// outputs differ only if the rack applies the slots in sequence.
TEST_F (FxSlotTest, SlotsRunInOrderOneToSix)
{
    const auto render = [this] (FxType first, FxType second)
    {
        // A new rack per render keeps the first render's state out of the second.
        auto fresh = std::make_unique<SynthEngine::FxRack>();
        SynthEngine::prepareFxRack (*fresh, rate);
        // Clearing all six entries leaves only the two chosen slots running.
        snapshot.fxSlots = {};
        snapshot.fxSlots[1] = enabledSlot (first);
        snapshot.fxSlots[4] = enabledSlot (second);
        StereoSample y {};
        for (int n = 0; n < 512; ++n)
            y = SynthEngine::processFxRack (*fresh, noise (n), snapshot);
        return y;
    };
    const auto eqThenDistortion = render (FxType::equalizer, FxType::distortion);
    const auto distortionThenEq = render (FxType::distortion, FxType::equalizer);
    EXPECT_GT (std::abs (eqThenDistortion.left - distortionThenEq.left), 1e-3f);
}

// After 300 saturator samples, one disabled sample returns the input exactly and resets active,
// lastType and the saturator state.
TEST_F (FxSlotTest, DisablingClearsTheStateAndReEnablingStartsFromSilence)
{
    auto settings = enabledSlot (FxType::saturator);
    run (*slot, settings, 300);
    EXPECT_TRUE (slot->active);
    EXPECT_NE (slot->saturator.left.body, 0.0f);

    auto off = settings;
    off.enabled = false;
    const auto x = noise (300);
    const auto y = slot->processSample (x, off, snapshot);
    EXPECT_EQ (y.left, x.left);
    EXPECT_FALSE (slot->active);
    EXPECT_EQ (slot->lastType, 0);
    EXPECT_EQ (slot->saturator.left.body, 0.0f);

    // From sample 400 the re-enabled slot must match a newly prepared slot bit for bit, so no
    // trace of the earlier run survives.
    auto fresh = std::make_unique<FxSlot>();
    fresh->prepare (rate);
    for (int n = 400; n < 500; ++n)
    {
        const auto a = slot->processSample (noise (n), settings, snapshot);
        const auto b = fresh->processSample (noise (n), settings, snapshot);
        ASSERT_EQ (a.left, b.left);
        ASSERT_EQ (a.right, b.right);
    }
}

// Switching compressor to saturator zeroes the compressor envelope. One distortion sample then
// clears the saturator state, records the new type and invalidates the saturator cache.
TEST_F (FxSlotTest, ATypeChangeDiscardsTheOldState)
{
    run (*slot, enabledSlot (FxType::compressor), 100);
    run (*slot, enabledSlot (FxType::saturator), 100, 100);
    EXPECT_EQ (slot->compressorEnvelopeLeft, 0.0f);
    run (*slot, enabledSlot (FxType::distortion), 1, 200);
    EXPECT_EQ (slot->saturator.left.body, 0.0f);
    EXPECT_EQ (slot->lastType, static_cast<int> (FxType::distortion));
    EXPECT_FALSE (slot->saturatorCache.valid);
}

// Input around 5e-9 passes unchanged through these three types, and the slot neither activates nor
// records the type.
TEST_F (FxSlotTest, NearSilenceSkipsEqualiserSaturatorAndDistortion)
{
    for (FxType type : { FxType::equalizer, FxType::saturator, FxType::distortion })
    {
        auto heapSlot = std::make_unique<FxSlot>();
        FxSlot& s = *heapSlot;
        s.prepare (rate);
        const StereoSample quiet { 4e-9f, -5e-9f };
        const auto y = s.processSample (quiet, enabledSlot (type), snapshot);
        EXPECT_EQ (y.left, quiet.left);
        EXPECT_EQ (y.right, quiet.right);
        EXPECT_FALSE (s.active);
        EXPECT_EQ (s.lastType, 0); // the type change waits for sound
    }
    // The compressor processes silence: its envelope decays.
    run (*slot, enabledSlot (FxType::compressor), 10);
    const float envelope = slot->compressorEnvelopeLeft;
    slot->processSample ({ 0.0f, 0.0f }, enabledSlot (FxType::compressor), snapshot);
    EXPECT_LT (slot->compressorEnvelopeLeft, envelope);
}

// Eq at mix 0.5 and toMaster 0.5 adds 0.25 of the wet-minus-dry difference. The compressor takes
// its own mix from params[5] and is scaled by toMaster alone, giving 0.5.
TEST_F (FxSlotTest, TheEqualiserIsMixedWithMixTimesToMasterAndOtherTypesWithToMaster)
{
    ThreeBandEq reference;
    reference.prepare (rate);
    const auto eqSlot = enabledSlot (FxType::equalizer, 0.5f, 0.5f);
    for (int n = 0; n < 200; ++n)
    {
        const auto x = noise (n);
        const auto wet = reference.process (x, snapshot.eq);
        const auto y = slot->processSample (x, eqSlot, snapshot);
        ASSERT_FLOAT_EQ (y.left, x.left + 0.25f * (wet.left - x.left));
    }

    auto referenceHeap = std::make_unique<FxSlot>();
    FxSlot& referenceSlot = *referenceHeap;
    referenceSlot.prepare (rate);
    auto compressorSlot = enabledSlot (FxType::compressor, 0.5f, 0.5f);
    compressorSlot.params[5] = 1.0f; // its own mix at 1
    compressorSlot.params[4] = 1.0f; // +12 dB make-up
    for (int n = 0; n < 200; ++n)
    {
        const auto x = noise (n);
        const auto wet = referenceSlot.processCompressor (x, compressorSlot);
        const auto y = slot->processSample (x, compressorSlot, snapshot);
        ASSERT_FLOAT_EQ (y.left, x.left + 0.5f * (wet.left - x.left));
    }
}

// An amount of 2 is clamped to 1, so the left output is the wet 3. The infinite right wet gives 0,
// not the dry value. An amount of -1 is clamped to 0, giving the dry 1.
TEST (MixDryWetTest, ClampsTheAmountAndZeroesNonFiniteChannels)
{
    const auto y = mixDryWet ({ 1.0f, 1.0f }, { 3.0f, std::numeric_limits<float>::infinity() }, 2.0f);
    EXPECT_EQ (y.left, 3.0f);
    EXPECT_EQ (y.right, 0.0f);
    EXPECT_EQ (mixDryWet ({ 1.0f, 1.0f }, { 3.0f, 3.0f }, -1.0f).left, 1.0f);
}

// The compressor's static cases on a fresh slot.
struct CompressorTest : ::testing::Test
{
    std::unique_ptr<FxSlot> heapSlot = std::make_unique<FxSlot>();
    FxSlot& slot = *heapSlot;
    FxSlotSettings settings = enabledSlot (FxType::compressor);

    CompressorTest() { slot.prepare (rate); }

    // The default of 48000 samples is one second at the fixture rate, enough for a constant input
    // to bring the envelope to steady state.
    StereoSample settle (StereoSample x, int samples = 48000)
    {
        StereoSample y {};
        for (int n = 0; n < samples; ++n)
            y = slot.processCompressor (x, settings);
        return y;
    }
};

// With params[5] at zero the input comes back exactly.
TEST_F (CompressorTest, AllParametersZeroPassesTheInput)
{
    const auto y = settle ({ 0.8f, -0.3f }, 100);
    EXPECT_EQ (y.left, 0.8f);
    EXPECT_EQ (y.right, -0.3f);
}

// Levels from 0.001 to 0.9 must come back within a relative 1e-5, so there is no gain change
// anywhere in the range.
TEST_F (CompressorTest, RatioOneWithZeroMakeUpIsTransparent)
{
    settings.params[5] = 1.0f;        // mix
    settings.params[4] = 1.0f / 3.0f; // 0 dB make-up
    for (float level : { 0.001f, 0.1f, 0.9f })
        EXPECT_NEAR (settle ({ level, -level }, 500).left, level, level * 1e-5f);
}

// Worked case: 0.251 is about -12.01 dB, or 11.99 dB over -24. At 4:1 that leaves 3.0 dB over, an
// output near -21.0 dB, so the reduction is about -9.0 dB. The envelope settles on the input level
// itself.
TEST_F (CompressorTest, HardKneeReductionAtFourToOne)
{
    settings.params[0] = 12.0f / 36.0f; // -24 dB
    settings.params[1] = 3.0f / 19.0f;  // 4:1
    settings.params[4] = 1.0f / 3.0f;   // 0 dB make-up
    settings.params[5] = 1.0f;
    const auto y = settle ({ 0.251f, 0.251f });
    EXPECT_NEAR (slot.compressorEnvelopeLeft, 0.251f, 1e-5f);
    const float levelDb = 20.0f * std::log10 (0.251f);
    const float expectedDb = (levelDb + 24.0f) / 4.0f - 24.0f - levelDb; // about -9 dB of reduction
    EXPECT_NEAR (20.0f * std::log10 (y.left / 0.251f), expectedDb, 0.01f);
    EXPECT_NEAR (expectedDb, -9.0f, 0.03f);

    // Only 10 samples are needed because the envelope kept its settled value from the run above.
    settings.params[4] = 1.0f; // +12 dB make-up on top
    EXPECT_NEAR (20.0f * std::log10 (settle ({ 0.251f, 0.251f }, 10).left / 0.251f), expectedDb + 12.0f, 0.01f);
}

// Left at 0.9 (about -0.9 dB) is far over -18 dB and drops below 0.2. Right at 0.01 (-40 dB) is
// under the threshold and must stay untouched, which fails if the left level also set the right's
// gain.
TEST_F (CompressorTest, ChannelsAreUnlinked)
{
    settings.params[0] = 0.5f; // -18 dB
    settings.params[1] = 1.0f; // 20:1
    settings.params[4] = 1.0f / 3.0f;
    settings.params[5] = 1.0f;
    const auto y = settle ({ 0.9f, 0.01f });
    EXPECT_LT (y.left, 0.2f);
    EXPECT_NEAR (y.right, 0.01f, 1e-6f);
}
} // namespace
} // namespace rsq::dsp
