/*
 * Tests how ParameterCache::fillSnapshot turns cached parameter pointers into a ParameterSnapshot:
 * the int, float and bool read helpers, rounding and range clamps, fallbacks for null or
 * non-finite values, and the flags derived from modulation routes, step sequences and modifiers.
 * Each test builds its own HandFedCache, points a few cache members at values it owns, and leaves
 * every other pointer null. The null pointers read their fallbacks, so a single fed field can be
 * checked while everything around it stays at known defaults. Values outside any parameter range
 * are fed on purpose to reach the clamps.
 */
#include "processor/ParameterCache.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>

namespace
{
using rsq::dsp::ParameterSnapshot;
using rsq::params::ParameterCache;
using rsq::params::ValuePointer;

// NaN and both infinities are fed to prove that a non-finite value is replaced by the fallback and
// never copied into the snapshot.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// A cache whose bound pointers lead to values owned by the test, so any plain value (including
// ones the parameter state would never hold) can be fed to the fill.
struct HandFedCache
{
    ParameterCache cache;
    // A deque keeps references to existing elements valid on emplace_back, so pointers handed out
    // by earlier feeds stay valid as more values are added.
    std::deque<std::atomic<float>> values; // stable addresses

    // Makes the given cache member point at a new atomic holding plain. Feeding the same member
    // twice repoints it, and the older atomic stays alive until the HandFedCache is destroyed.
    void feed (ValuePointer& pointer, float plain)
    {
        pointer = &values.emplace_back (plain);
    }

    // Members that were never fed are still null, so those fields of the returned snapshot come
    // from the fallbacks.
    ParameterSnapshot fill() const { return cache.fillSnapshot(); }
};
} // namespace

// readIntParameter rounds half away from zero: 2.5 reads 3, -2.5 reads -3, and 2.4999 reads 2.
// Magnitudes far beyond int range come back as plus or minus 1000000000 instead of overflowing. A
// null pointer returns the fallback 7 unchanged.
TEST (ParameterReaders, IntRoundsHalvesAwayFromZero)
{
    const struct
    {
        float plain;
        int expected;
    } cases[] = {
        { 0.5f, 1 },   { -0.5f, -1 },  { 1.5f, 2 },       { 2.5f, 3 },       { -2.5f, -3 },
        { 2.4999f, 2 }, { -2.4999f, -2 }, { 55.0f, 55 }, { 3.0e30f, 1000000000 }, { -3.0e30f, -1000000000 },
    };

    for (const auto& c : cases)
    {
        const std::atomic<float> value { c.plain };
        EXPECT_EQ (rsq::dsp::readIntParameter (&value, 7), c.expected) << c.plain;
    }
    EXPECT_EQ (rsq::dsp::readIntParameter (nullptr, 7), 7);
}

// A non-finite value makes each reader return its fallback. For bools the result is true or false
// exactly as the fallback says, so NaN is never compared against a threshold.
TEST (ParameterReaders, NonFiniteValuesReadAsTheFallback)
{
    for (float plain : { notANumber, infinity, -infinity })
    {
        const std::atomic<float> value { plain };
        EXPECT_EQ (rsq::dsp::readIntParameter (&value, 7), 7);
        EXPECT_EQ (rsq::dsp::readFloatParameter (&value, 0.25f), 0.25f);
        EXPECT_TRUE (rsq::dsp::readBoolParameter (&value, true));
        EXPECT_FALSE (rsq::dsp::readBoolParameter (&value, false));
    }
}

// Exactly 0.5 reads true, and anything below it, including negatives, reads false. The rule is
// checked on two unrelated bool fields so that it is not particular to one of them.
TEST (SnapshotFill, BoolThresholdIsHalf)
{
    const struct
    {
        float plain;
        bool expected;
    } cases[] = { { 0.5f, true }, { 0.4999f, false }, { 1.0f, true }, { 0.0f, false }, { -1.0f, false } };

    for (const auto& c : cases)
    {
        // A fresh cache for each case, so values fed in an earlier case cannot leak into this one.
        HandFedCache fed;
        fed.feed (fed.cache.voiceMono, c.plain);
        fed.feed (fed.cache.lfos[1].sync, c.plain);
        const auto snapshot = fed.fill();
        EXPECT_EQ (snapshot.voiceMono, c.expected) << c.plain;
        EXPECT_EQ (snapshot.lfos[1].sync, c.expected) << c.plain;
    }
}

// Rounding comes before the clamp, index-to-count adds one before it, and every field is held to
// its range whatever the parameter state holds.
TEST (SnapshotFill, ConvertsAndClamps)
{
    HandFedCache fed;
    auto& c = fed.cache;
    fed.feed (c.keyOffset, -24.5f);           // rounds to -25, clamps to -24
    // 2.5 rounds away from zero to 3 before the semitone clamp is applied, and -2.5 becomes -3.
    fed.feed (c.oscillators[0].semi, 2.5f);
    fed.feed (c.oscillators[1].semi, -2.5f);
    // 40 is past the top of the semitone range and is held to 36.
    fed.feed (c.oscillators[2].semi, 40.0f);
    // Unison voices are read as an index plus one and then clamped: 0 becomes 1, 7 becomes 8, and
    // 9 becomes 10, which is held to 8.
    fed.feed (c.oscillators[0].unisonVoices, 0.0f);
    fed.feed (c.oscillators[1].unisonVoices, 7.0f);
    fed.feed (c.oscillators[2].unisonVoices, 9.0f);
    // Chorus voices, polyphony and step count are each fed 0, and each must come out as at least
    // 1.
    fed.feed (c.chorus.voices, 0.0f);
    fed.feed (c.voicePolyphony, 0.0f);
    fed.feed (c.stepSequences[3].steps, 0.0f);
    // Cutoff is held to 20..20000: 5 reads 20 and 1e6 reads 20000.
    fed.feed (c.filters[0].cutoff, 5.0f);
    fed.feed (c.filters[1].cutoff, 1.0e6f);
    // A delay feedback of 1.0 is capped at 0.95.
    fed.feed (c.delay.feedbackR, 1.0f);
    // 68.4 rounds to 68, which is then held to the top target, 67.
    fed.feed (c.modSlots[4].target, 68.4f);
    // 21 lies inside the LFO wave range and passes through unchanged.
    fed.feed (c.lfos[0].waveA, 21.0f);
    // -3 clamps to 0. Because cpuQuality is also copied into each filter's quality,
    // filters[0].quality reads 0 below even though it was never fed.
    fed.feed (c.cpuQuality, -3.0f);

    const auto s = fed.fill();
    EXPECT_EQ (s.keyOffset, -24);
    EXPECT_EQ (s.oscillators[0].semi, 3);
    EXPECT_EQ (s.oscillators[1].semi, -3);
    EXPECT_EQ (s.oscillators[2].semi, 36);
    EXPECT_EQ (s.oscillators[0].unisonVoices, 1);
    EXPECT_EQ (s.oscillators[1].unisonVoices, 8);
    EXPECT_EQ (s.oscillators[2].unisonVoices, 8);
    EXPECT_EQ (s.chorus.voices, 1);
    EXPECT_EQ (s.voicePolyphony, 1);
    EXPECT_EQ (s.stepSequences[3].steps, 1);
    EXPECT_FLOAT_EQ (s.filters[0].cutoff, 20.0f);
    EXPECT_FLOAT_EQ (s.filters[1].cutoff, 20000.0f);
    EXPECT_FLOAT_EQ (s.delay.feedbackR, 0.95f);
    EXPECT_EQ (s.modSlots[4].target, 67);
    EXPECT_EQ (s.lfos[0].waveA, 21);
    EXPECT_EQ (s.cpuQuality, 0);
    EXPECT_EQ (s.filters[0].quality, 0);
}

// The chorus voice count comes from an index: index 7 gives 8 voices.
TEST (SnapshotFill, ChorusVoicesCountFromIndex)
{
    HandFedCache fed;
    fed.feed (fed.cache.chorus.voices, 7.0f);
    EXPECT_EQ (fed.fill().chorus.voices, 8);
}

// In these cases a type of 55 switches the filter off even when enabled is 1, while 54 keeps it
// on. 54.6 rounds to 55 and so also switches it off. An enabled value of 0 turns the filter off
// whatever the type.
TEST (SnapshotFill, FilterTypeNoneSwitchesTheFilterOff)
{
    const struct
    {
        float enabled, type;
        bool expectedEnabled;
    } cases[] = { { 1.0f, 55.0f, false }, { 1.0f, 54.0f, true }, { 0.0f, 54.0f, false }, { 1.0f, 54.6f, false } };

    for (const auto& c : cases)
    {
        HandFedCache fed;
        fed.feed (fed.cache.filters[1].enabled, c.enabled);
        fed.feed (fed.cache.filters[1].type, c.type);
        EXPECT_EQ (fed.fill().filters[1].enabled, c.expectedEnabled) << c.enabled << " " << c.type;
    }
}

// The filters read their quality from cpuQuality, so a single fed value of 1 shows up in three
// places.
TEST (SnapshotFill, CpuQualityIsCopiedIntoBothFilters)
{
    HandFedCache fed;
    fed.feed (fed.cache.cpuQuality, 1.0f);
    const auto s = fed.fill();
    EXPECT_EQ (s.cpuQuality, 1);
    EXPECT_EQ (s.filters[0].quality, 1);
    EXPECT_EQ (s.filters[1].quality, 1);
}

TEST (SnapshotFill, UnboundCacheGivesTheFallbacks)
{
    // An empty cache must fill exactly a default-constructed snapshot, so the snapshot's member
    // defaults serve as the fallbacks. The checks below pin down a sample of those defaults.
    const auto s = ParameterCache {}.fillSnapshot();
    EXPECT_TRUE (s == ParameterSnapshot {});

    for (const auto& osc : s.oscillators)
    {
        EXPECT_TRUE (osc.enabled);
        EXPECT_EQ (osc.waveIndex, 2);
        EXPECT_EQ (osc.unisonVoices, 2);
        EXPECT_FLOAT_EQ (osc.level, 0.0f);
    }
    for (const auto& filter : s.filters)
    {
        EXPECT_TRUE (filter.enabled);
        EXPECT_EQ (filter.type, 5);
        EXPECT_EQ (filter.quality, 2);
        EXPECT_FLOAT_EQ (filter.cutoff, 16000.0f);
        EXPECT_FLOAT_EQ (filter.resonance, 0.1f);
        EXPECT_FLOAT_EQ (filter.drive, 0.05f);
    }
    EXPECT_EQ (s.delay.timeL, 3);
    EXPECT_EQ (s.delay.timeR, 4);
    EXPECT_FLOAT_EQ (s.reverb.size, 0.76f);
    EXPECT_FLOAT_EQ (s.eq.bands[0].freq, 120.0f);
    EXPECT_FLOAT_EQ (s.eq.bands[2].freq, 8000.0f);
    EXPECT_EQ (s.eq.bands[0].type, 1);
    EXPECT_EQ (s.eq.bands[1].type, 0);
    EXPECT_EQ (s.eq.bands[2].type, 2);
    EXPECT_EQ (s.chorus.voices, 4);
    EXPECT_FLOAT_EQ (s.fxSlots[5].toMaster, 1.0f);
    EXPECT_TRUE (s.lfos[3].sync && s.lfos[3].retrigger && s.lfos[3].bipolar);
    EXPECT_EQ (s.lfos[3].syncRate, 4);
    EXPECT_EQ (s.stepSequences[0].steps, 16);
    EXPECT_TRUE (s.modSlots[11].bipolar);
    EXPECT_EQ (s.keyRangeHigh, 127);
    EXPECT_EQ (s.voicePolyphony, 16);
    EXPECT_FLOAT_EQ (s.gain, 0.8f);
    EXPECT_FLOAT_EQ (s.masterGain, 0.75f);
    EXPECT_EQ (s.cpuQuality, 2);

    // These fields are not read from parameters. Their defaults hold at one voice, a 128-sample
    // block, a one-note chord and no protected note (-1), and every derived activity flag is
    // false.
    EXPECT_EQ (s.activeVoices, 1);
    EXPECT_EQ (s.blockSize, 128);
    EXPECT_EQ (s.chordNoteCount, 1);
    EXPECT_EQ (s.chordVoiceEstimate, 1);
    EXPECT_EQ (s.protectedNote, -1);
    EXPECT_FALSE (s.modulationActive || s.perSampleModulation || s.stepSequencesActive
                  || s.voiceModifiersActive || s.fxModifiersActive);
}

// A value that is not finite must never reach the engine; each kind of field falls back.
TEST (SnapshotFill, NonFiniteValuesReadAsFallbacks)
{
    // Each fed member stands for one way of reading: int, float, bool, index-to-count, filter
    // type, and cpuQuality (whose fallback also reaches filters[0].quality).
    for (float plain : { notANumber, infinity, -infinity })
    {
        HandFedCache fed;
        auto& c = fed.cache;
        fed.feed (c.keyRangeHigh, plain);
        fed.feed (c.reverb.size, plain);
        fed.feed (c.lfos[2].sync, plain);
        fed.feed (c.oscillators[1].unisonVoices, plain);
        fed.feed (c.filters[0].type, plain);
        fed.feed (c.cpuQuality, plain);
        fed.feed (c.modSlots[0].amount, plain);

        const auto s = fed.fill();
        EXPECT_EQ (s.keyRangeHigh, 127) << plain;
        EXPECT_FLOAT_EQ (s.reverb.size, 0.76f) << plain;
        EXPECT_TRUE (s.lfos[2].sync) << plain;
        EXPECT_EQ (s.oscillators[1].unisonVoices, 2) << plain;
        EXPECT_EQ (s.filters[0].type, 5) << plain;
        EXPECT_EQ (s.filters[0].quality, 2) << plain;
        EXPECT_FLOAT_EQ (s.modSlots[0].amount, 0.0f) << plain;
    }
}

// A route counts as active only when it is enabled, its source and target are both nonzero, and
// the size of its amount is above a threshold lying between 0.00001 and 0.00002. A negative amount
// counts as well. In these cases an active route targeting 62 or 67 sets perSampleModulation,
// while targets 10 and 61 do not.
TEST (SnapshotFill, ModulationFlagsFollowActiveRoutes)
{
    const struct
    {
        float enabled, amount, source, target;
        bool active, perSample;
    } cases[] = {
        { 1.0f, 0.5f, 3.0f, 10.0f, true, false },
        { 1.0f, -0.5f, 3.0f, 61.0f, true, false },
        { 1.0f, 0.5f, 3.0f, 62.0f, true, true },
        { 1.0f, 0.5f, 3.0f, 67.0f, true, true },
        { 1.0f, 0.00001f, 3.0f, 62.0f, false, false },
        { 1.0f, 0.00002f, 3.0f, 62.0f, true, true },
        { 1.0f, 0.5f, 0.0f, 62.0f, false, false },
        { 1.0f, 0.5f, 3.0f, 0.0f, false, false },
        { 0.0f, 0.5f, 3.0f, 62.0f, false, false },
    };

    for (const auto& c : cases)
    {
        HandFedCache fed;
        // Every other slot stays unbound and therefore inactive, so the global flags reflect slot
        // 7 alone.
        auto& route = fed.cache.modSlots[7];
        fed.feed (route.enabled, c.enabled);
        fed.feed (route.amount, c.amount);
        fed.feed (route.source, c.source);
        fed.feed (route.target, c.target);

        const auto s = fed.fill();
        SCOPED_TRACE (testing::Message() << "enabled " << c.enabled << " amount " << c.amount << " source "
                                         << c.source << " target " << c.target);
        EXPECT_EQ (s.modSlots[7].isActive(), c.active);
        EXPECT_EQ (s.modulationActive, c.active);
        EXPECT_EQ (s.perSampleModulation, c.perSample);
    }
}

TEST (SnapshotFill, StepSequenceFlagFollowsAnyEnabledSequence)
{
    HandFedCache fed;
    fed.feed (fed.cache.stepSequences[2].enabled, 1.0f);
    EXPECT_TRUE (fed.fill().stepSequencesActive);

    // A separate cache fed with 0 checks that a bound but disabled sequence does not set the flag.
    HandFedCache off;
    off.feed (off.cache.stepSequences[2].enabled, 0.0f);
    EXPECT_FALSE (off.fill().stepSequencesActive);
}

// Member pointers pick which cache pointer gets fed, so one loop covers several modifiers. In
// these cases mixmodPitch sets neither flag. mixmodVoice, volmodDecay and filtermodEnvAmount set
// the voice flag, and mixmodDelay and mixmodReverb set the fx flag. Negative values count, but a
// magnitude of 0.00001 does not.
TEST (SnapshotFill, ModifierFlags)
{
    using Pointer = ValuePointer ParameterCache::*;
    const struct
    {
        Pointer modifier;
        float value;
        bool voice, fx;
    } cases[] = {
        { &ParameterCache::mixmodPitch, 1.0f, false, false },
        { &ParameterCache::mixmodVoice, 0.2f, true, false },
        { &ParameterCache::volmodDecay, -0.5f, true, false },
        { &ParameterCache::filtermodEnvAmount, 0.3f, true, false },
        { &ParameterCache::filtermodEnvAmount, 0.00001f, false, false },
        { &ParameterCache::mixmodDelay, 0.4f, false, true },
        { &ParameterCache::mixmodReverb, -0.2f, false, true },
        { &ParameterCache::mixmodReverb, -0.00001f, false, false },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        HandFedCache fed;
        // The .* operator turns the member pointer into a reference to that member of this cache.
        fed.feed (fed.cache.*c.modifier, c.value);
        const auto s = fed.fill();
        EXPECT_EQ (s.voiceModifiersActive, c.voice) << "case " << i;
        EXPECT_EQ (s.fxModifiersActive, c.fx) << "case " << i;
    }
}
