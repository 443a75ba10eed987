/*
 * Tests ClapParamBridge, which carries parameter changes between the synth's JUCE parameter state
 * and a CLAP host. FakeHost exposes only the params extension and counts flush and callback
 * requests; Collector stands in for the host's output event list, records value and gesture
 * events, and can start refusing after a set number. The fixture creates the synth, queries the
 * fake host's extensions and only then builds the bridge, which takes both. The tests cover an
 * editor gesture reaching the host, a host value reaching the processor without an echo, a full
 * output list leaving the rest queued, and an overflowing queue.
 */
#include "clap/ClapParamBridge.h"
#include "clap/ClapParamIds.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace rsq::clap;

namespace
{
struct FakeHost
{
    int flushRequests = 0;
    int callbackRequests = 0;
    clap_host host {};
    clap_host_params params {};

    FakeHost()
    {
        host.clap_version = clapVersion;
        host.host_data = this;
        host.get_extension = [] (const clap_host* h, const char* id) -> const void*
        { return std::strcmp (id, extParams) == 0 ? &static_cast<FakeHost*> (h->host_data)->params : nullptr; };
        // Counts callback requests; the overflow test expects exactly one.
        host.request_callback = [] (const clap_host* h) { ++static_cast<FakeHost*> (h->host_data)->callbackRequests; };
        // rescan and clear do nothing here; only flush requests are counted.
        params.rescan = [] (const clap_host*, std::uint32_t) {};
        params.clear = [] (const clap_host*, clap_id, std::uint32_t) {};
        params.request_flush = [] (const clap_host* h) { ++static_cast<FakeHost*> (h->host_data)->flushRequests; };
    }
};

struct CollectedEvent
{
    EventType type;
    clap_id id;
    double value;
    std::uint32_t flags;
};

struct Collector
{
    std::vector<CollectedEvent> events;
    // Limits how many events try_push accepts; SIZE_MAX means no limit, and once the limit is
    // reached the push returns false, so the bridge must keep whatever it could not hand over.
    std::size_t room = SIZE_MAX;
    clap_output_events list { this, [] (const clap_output_events* l, const clap_event_header* e)
                              {
                                  auto& self = *static_cast<Collector*> (l->ctx);
                                  if (self.events.size() >= self.room)
                                      return false;
                                  // Any event other than a parameter value is read as a gesture
                                  // event and recorded with value 0.
                                  const auto type = static_cast<EventType> (e->type);
                                  if (type == EventType::paramValue)
                                  {
                                      const auto& v = *reinterpret_cast<const clap_event_param_value*> (e);
                                      self.events.push_back ({ type, v.param_id, v.value, e->flags });
                                  }
                                  else
                                  {
                                      const auto& g = *reinterpret_cast<const clap_event_param_gesture*> (e);
                                      self.events.push_back ({ type, g.param_id, 0.0, e->flags });
                                  }
                                  return true;
                              } };
};

class ClapParamBridgeTest : public ::testing::Test
{
protected:
    ClapParamBridgeTest()
    {
        // JUCE reads this wrapper type when it constructs the next processor, so it must be set
        // before createPluginFilter.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        // createPluginFilter returns a plain AudioProcessor pointer, which the test casts to the
        // synth's own type to reach its parameters.
        synth.reset (static_cast<RuvonaSovelQelAudioProcessor*> (createPluginFilter()));
        extensions.query (&fake.host);
        bridge = std::make_unique<ClapParamBridge> (*synth, extensions);
    }

    // Looks a parameter up by its JUCE id string in the synth's parameter state.
    juce::RangedAudioParameter& parameter (const char* id) { return *synth->parameters.getParameter (id); }

    FakeHost fake;
    ClapHostExtensions extensions;
    std::unique_ptr<RuvonaSovelQelAudioProcessor> synth;
    std::unique_ptr<ClapParamBridge> bridge;
};
} // namespace

TEST_F (ClapParamBridgeTest, AnEditorDragReachesTheHostAsOneGestureWithItsValues)
{
    auto& p = parameter ("filter_cutoff");
    p.beginChangeGesture();
    p.setValueNotifyingHost (0.25f);
    p.setValueNotifyingHost (0.5f);
    p.endChangeGesture();
    // Changes made in the editor ask the host for a flush, so the host comes back to collect them.
    EXPECT_GE (fake.flushRequests, 1);

    Collector out;
    bridge->sendEditorChanges (&out.list);
    const auto id = paramIdFor ("filter_cutoff");
    ASSERT_EQ (out.events.size(), 4u);
    EXPECT_EQ (out.events[0].type, EventType::paramGestureBegin);
    EXPECT_EQ (out.events[1].type, EventType::paramValue);
    // Values are reported in the parameter's plain units, converted with convertFrom0to1, not as
    // normalized 0 to 1 values.
    EXPECT_NEAR (out.events[1].value, p.convertFrom0to1 (0.25f), 1.0e-3);
    EXPECT_NEAR (out.events[2].value, p.convertFrom0to1 (0.5f), 1.0e-3);
    EXPECT_EQ (out.events[3].type, EventType::paramGestureEnd);
    for (const auto& e : out.events)
    {
        EXPECT_EQ (e.id, id);
        // Every event, gestures included, carries the live flag.
        EXPECT_NE (e.flags & eventIsLive, 0u);
    }

    // Handed over once only.
    Collector again;
    bridge->sendEditorChanges (&again.list);
    EXPECT_TRUE (again.events.empty());
}

TEST_F (ClapParamBridgeTest, HostValuesReachTheProcessorWithoutAnEcho)
{
    clap_event_param_value event {};
    // The header fields are size, time 0, the core event space, the value type and flags 0.
    event.header = { sizeof (event), 0, coreEventSpaceId, static_cast<std::uint16_t> (EventType::paramValue), 0 };
    event.param_id = paramIdFor ("filter_cutoff");
    event.value = 1234.0;
    const clap_event_header* headers[] = { &event.header };
    // A one-event input list whose ctx is the header array: size always returns 1 and get indexes
    // the array.
    clap_input_events in { headers, [] (const clap_input_events*) -> std::uint32_t { return 1; },
                           [] (const clap_input_events* l, std::uint32_t i)
                           { return static_cast<const clap_event_header* const*> (l->ctx)[i]; } };
    {
        // While the scope lives, changes are treated as coming from the host; it ends before
        // sendEditorChanges is called below.
        const ClapParamBridge::HostChangeScope scope (*bridge);
        bridge->applyHostEvents (&in);
    }
    // The parameter state's raw value, which the audio thread reads, follows at once.
    EXPECT_NEAR (synth->parameters.getRawParameterValue ("filter_cutoff")->load(), 1234.0f, 0.01f);
    double value = 0.0;
    ASSERT_TRUE (bridge->getValue (event.param_id, value));
    EXPECT_NEAR (value, 1234.0, 0.01);

    Collector out;
    bridge->sendEditorChanges (&out.list);
    // The host's own change is not queued back to it.
    EXPECT_TRUE (out.events.empty());
}

TEST_F (ClapParamBridgeTest, AFullHostListKeepsTheRestInOrderForTheNextCall)
{
    const char* ids[] = { "global_master_gain", "filter_cutoff", "filter_resonance" };
    for (const auto* id : ids)
        parameter (id).setValueNotifyingHost (0.3f);

    Collector first;
    // Room for one event: the first list gets only the master gain change, and the other two stay
    // queued in their original order for the second call.
    first.room = 1;
    bridge->sendEditorChanges (&first.list);
    Collector second;
    bridge->sendEditorChanges (&second.list);
    ASSERT_EQ (first.events.size(), 1u);
    ASSERT_EQ (second.events.size(), 2u);
    EXPECT_EQ (first.events[0].id, paramIdFor (ids[0]));
    EXPECT_EQ (second.events[0].id, paramIdFor (ids[1]));
    EXPECT_EQ (second.events[1].id, paramIdFor (ids[2]));
}

TEST_F (ClapParamBridgeTest, AnOverflowingQueueAsksTheHostToRereadValues)
{
    auto& p = parameter ("filter_cutoff");
    // 9000 changes with no draining exceed the bridge's queue.
    for (int i = 0; i < 9000; ++i)
        p.setValueNotifyingHost ((float) (i % 100) / 100.0f);
    // One callback request covers the whole overflow, not one per lost change.
    EXPECT_EQ (fake.callbackRequests, 1);
    // takeOverflow reports the overflow once and clears it, so the second call returns false.
    EXPECT_TRUE (bridge->takeOverflow());
    EXPECT_FALSE (bridge->takeOverflow());
}
