#include "processor/ParameterCache.h"
#include "processor/ParameterSpec.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include "tests/support/BareProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <type_traits>

namespace
{
using rsq::params::ParameterCache;
using rsq::params::ValuePointer;

// The cache is nothing but its pointers, so it can be walked as one flat array; a pointer member
// missing from a group shows up here as a size mismatch.
static_assert (std::is_trivially_copyable_v<ParameterCache>);
static_assert (sizeof (ParameterCache) == rsq::params::cachedParameterCount * sizeof (ValuePointer));

using PointerArray = std::array<ValuePointer, rsq::params::cachedParameterCount>;

PointerArray allPointers (const ParameterCache& cache)
{
    PointerArray pointers {};
    std::memcpy (pointers.data(), &cache, sizeof (cache));
    return pointers;
}

bool isLeftUnbound (const juce::String& id)
{
    return id.startsWith ("arp_") || id.startsWith ("preset_") || id.endsWith ("_mono_arp");
}

void setPlainValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float plain)
{
    auto* parameter = state.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

struct BoundProcessor : ::testing::Test
{
    std::unique_ptr<RuvonaSovelQelAudioProcessor> processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
    juce::AudioProcessorValueTreeState& state = processor->parameters;
    const ParameterCache& cache = processor->parameterCache;
};
} // namespace

TEST (ParameterCacheBinding, FreshCacheHoldsNoPointer)
{
    for (auto pointer : allPointers (ParameterCache {}))
        EXPECT_EQ (pointer, nullptr);
}

// Every pointer is bound, each to a different parameter, and the only parameters without a
// pointer are the ones the audio side never reads.
TEST_F (BoundProcessor, BindsEveryReadParameterExactlyOnce)
{
    std::map<ValuePointer, juce::String> idOfValue;
    for (const auto& spec : rsq::params::getParameterSpecs())
        idOfValue[state.getRawParameterValue (spec.id)] = spec.id;

    std::set<juce::String> boundIds;
    for (auto pointer : allPointers (cache))
    {
        ASSERT_NE (pointer, nullptr);
        const auto found = idOfValue.find (pointer);
        ASSERT_NE (found, idOfValue.end()) << "pointer outside the parameter state";
        EXPECT_TRUE (boundIds.insert (found->second).second) << "bound twice: " << found->second;
    }

    EXPECT_EQ (boundIds.size(), (size_t) rsq::params::cachedParameterCount);
    for (const auto& spec : rsq::params::getParameterSpecs())
        EXPECT_EQ (boundIds.count (spec.id) == 0, isLeftUnbound (spec.id)) << spec.id;
}

// Composed ids, one per binder family that numbers or suffixes its ids.
TEST_F (BoundProcessor, ComposedIdsReachTheirPointers)
{
    const struct
    {
        const char* id;
        ValuePointer pointer;
    } cases[] = {
        { "oscC_filter_destination", cache.oscillators[2].filterDestination },
        { "filter2_keyfollow", cache.filters[1].keyfollow },
        { "insert_param_8", cache.insert.params[7] },
        { "fx2_param_09", cache.fxSlots[1].params[8] },
        { "fx6_to_master", cache.fxSlots[5].toMaster },
        { "delay_time_r", cache.delay.timeR },
        { "delay_tri_l", cache.delay.triL },
        { "eq_band3_type", cache.eq.type[2] },
        { "eq_band1_q", cache.eq.q[0] },
        { "envC_sustain", cache.envelopes[2].sustain },
        { "lfoD_bend_b", cache.lfos[3].bendB },
        { "seqB_step_10", cache.stepSequences[1].stepValues[9] },
        { "mod12_curve", cache.modSlots[11].curve },
        { "global_macro_3", cache.macros[2] },
        { "filtermod_env_amount", cache.filtermodEnvAmount },
        { "cpu_quality", cache.cpuQuality },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.pointer, state.getRawParameterValue (c.id)) << c.id;
}

TEST_F (BoundProcessor, PointersTrackTheLiveValue)
{
    setPlainValue (state, "envC_sustain", 0.3f);
    EXPECT_NEAR (cache.envelopes[2].sustain->load(), 0.3f, 1.0e-6f);
    EXPECT_NEAR (cache.fillSnapshot().envelopes[2].sustain, 0.3f, 1.0e-6f);

    setPlainValue (state, "envC_sustain", 0.65f);
    EXPECT_NEAR (cache.fillSnapshot().envelopes[2].sustain, 0.65f, 1.0e-6f);
}

// Each cached parameter, moved to the far end of its range, changes the filled snapshot: no bound
// value is dropped or shadowed by another on its way into the record.
TEST_F (BoundProcessor, EveryCachedParameterReachesTheSnapshot)
{
    // A filter of type "None" hides its enable switch.
    setPlainValue (state, "filter_type", 0.0f);
    setPlainValue (state, "filter2_type", 0.0f);
    const auto baseline = cache.fillSnapshot();

    for (auto* parameter : processor->getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        ASSERT_NE (withId, nullptr);
        if (isLeftUnbound (withId->paramID))
            continue;

        const float original = parameter->getValue();
        parameter->setValueNotifyingHost (original < 0.5f ? 1.0f : 0.0f);
        EXPECT_FALSE (cache.fillSnapshot() == baseline) << withId->paramID;
        parameter->setValueNotifyingHost (original);
    }

    EXPECT_TRUE (cache.fillSnapshot() == baseline);
}

// A layout that lacks an id leaves that pointer null; its field falls back while its neighbours
// follow their parameters.
TEST (ParameterCacheBinding, MissingIdReadsTheFallback)
{
    rsq::test::BareProcessor owner;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "reverb_mix", 1 }, "reverb_mix",
                                                             0.0f, 1.0f, 0.9f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "reverb_width", 1 }, "reverb_width",
                                                             0.0f, 1.0f, 0.1f));
    juce::AudioProcessorValueTreeState state (owner, nullptr, "Bare", std::move (layout));

    ParameterCache cache;
    cache.bind (state);
    EXPECT_EQ (cache.reverb.size, nullptr);

    const auto reverb = cache.fillSnapshot().reverb;
    EXPECT_FLOAT_EQ (reverb.size, 0.76f);
    EXPECT_FLOAT_EQ (reverb.mix, 0.9f);
    EXPECT_FLOAT_EQ (reverb.width, 0.1f);
}
