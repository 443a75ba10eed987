// A C++ exception inside the plug-in never reaches the host: each entry answers failure the way the
// host expects, and the instance (or the next one) goes on working.

#include "ForkedSweep.h"
#include "RefusalChild.h"
#include "RefusalLibrary.h"
#include "SystemRefusals.h"
#include "support/TempFolder.h"
#include "tests/clap_host/ClapTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>

using namespace rsq::clap;
using namespace rsq::clap::testhost;
using namespace rsq::test::refusals;

namespace
{
constexpr auto pluginId = "com.ruvonasovel.qelpelto";

// The call with the count-th allocation on this thread refused; whether it was refused.
template <typename Call>
bool withAllocationRefused (int count, const Call& call)
{
    refuseAllocationOnThisThread (count);
    call();
    allowAllocationsOnThisThread();
    return allocationRefusedOnThisThread();
}

struct Streams
{
    std::vector<std::uint8_t> bytes;
    std::size_t readAt = 0;
    bool throwing = false;
    clap_ostream out { this, [] (const clap_ostream* s, const void* data, std::uint64_t size) -> std::int64_t
                       {
                           auto& self = *static_cast<Streams*> (s->ctx);
                           if (self.throwing)
                               throw std::runtime_error ("the host's stream failed");
                           const auto* p = static_cast<const std::uint8_t*> (data);
                           self.bytes.insert (self.bytes.end(), p, p + size);
                           return (std::int64_t) size;
                       } };
    clap_istream in { this, [] (const clap_istream* s, void* data, std::uint64_t size) -> std::int64_t
                      {
                          auto& self = *static_cast<Streams*> (s->ctx);
                          if (self.throwing)
                              throw std::runtime_error ("the host's stream failed");
                          const auto n = std::min<std::uint64_t> (size, self.bytes.size() - self.readAt);
                          std::memcpy (data, self.bytes.data() + self.readAt, n);
                          self.readAt += n;
                          return (std::int64_t) n;
                      } };
};
} // namespace

TEST (ClapEntryFailures, CreateAndInitOutOfMemoryAnswerFailureAndTheNextInstanceWorks)
{
    ClapLibrary library (pluginPath());
    ASSERT_NE (library.factory(), nullptr) << library.error;
    TestHost host;
    const auto* factory = library.factory();

    const clap_plugin* plugin = nullptr;
    EXPECT_TRUE (withAllocationRefused (1, [&] { plugin = factory->create_plugin (factory, host.host(), pluginId); }));
    EXPECT_EQ (plugin, nullptr);

    // Refused first, with nothing built yet, and last, with everything but the end of init built. (A
    // refusal in between may land inside JUCE's own containers, which are not safe against a
    // throwing allocation.)
    long allocationsOfInit = 0;
    for (int warm = 0; warm < 2; ++warm)
    {
        plugin = factory->create_plugin (factory, host.host(), pluginId);
        ASSERT_NE (plugin, nullptr);
        const auto before = allocationsOnThisThread();
        ASSERT_TRUE (plugin->init (plugin));
        allocationsOfInit = allocationsOnThisThread() - before;
        plugin->destroy (plugin);
    }
    for (const auto count : { 1L, allocationsOfInit })
    {
        SCOPED_TRACE (count);
        plugin = factory->create_plugin (factory, host.host(), pluginId);
        ASSERT_NE (plugin, nullptr);
        bool initialised = true;
        EXPECT_TRUE (withAllocationRefused ((int) count, [&] { initialised = plugin->init (plugin); }));
        EXPECT_FALSE (initialised);
        plugin->destroy (plugin);
    }

    PluginInstance instance (library, host);
    ASSERT_NE (instance.plugin, nullptr);
    EXPECT_TRUE (instance.activate (48000.0, 256));
}

namespace
{
// A fresh host process's first init with one of its allocations refused, as in a host short of
// memory: each of the first sampleEndPoints in turn, and with Coverage::every also every 211th
// after them to the end. Init answers false (or gets round the refusal) and the next instance works,
// JUCE's message queue included, except where the allocation is inside one of JUCE's own noexcept
// functions, which ends the process by std::terminate. Nothing else may end it.
void sweepInits (Coverage coverage)
{
    rsq::test::TempFolder home;
    ASSERT_TRUE (writeLibrary (home.folder));
    // JUCE 7 allocates inside two noexcept functions that init calls: setTypeOfNextNewPlugin (its
    // thread-local value, the first time on a thread) and ChangeBroadcaster's constructor (the
    // processor's UndoManager is one). And when AudioProcessor::addParameter runs out of memory
    // while AudioProcessorValueTreeState adds the parameters, JUCE frees the parameter it has just
    // started listening to, and then stops listening on freed memory: only the address sanitizer
    // sees it, and it is counted, not failed, as it is JUCE's own.
    constexpr int juceNoexceptAllocations = 2;

    const auto whole = runHostChild (home.folder, { "--refuse-init-allocation", juce::String (INT_MAX) });
    ASSERT_TRUE (whole.exitedWith (0)) << whole.describe();
    const auto allocations = whole.output.fromFirstOccurrenceOf ("after ", false, false).getIntValue();
    ASSERT_GT (allocations, sampleEndPoints) << whole.output;
    // Each refusal costs a process that loads the plug-in and reads the library: the sample is the
    // first sampleEndPoints, where init builds the parameters and JUCE's own parts.
    std::vector<juce::StringArray> plans;
    const auto last = coverage == Coverage::every ? allocations : (int) sampleEndPoints;
    for (int n = 1; n <= last; n += n < sampleEndPoints ? 1 : 211)
        plans.push_back ({ "--refuse-init-allocation", juce::String (n) });

    const auto runs = runHostChildren (home.folder, plans);
    int answeredFalse = 0, answeredTrue = 0, juceFreedAParameter = 0;
    juce::StringArray terminated;
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        const auto& run = runs[i];
        const auto& n = plans[i][1];
        const bool nextWorks = run.output.contains ("the next instance works");
        if (run.exitedWith (0) && run.output.contains ("refused; init answered false") && nextWorks)
            ++answeredFalse;
        else if (run.exitedWith (0) && run.output.contains ("init answered true") && nextWorks)
            ++answeredTrue; // got round the refusal, or (the library read on several threads) made fewer
        else if (run.terminated())
            terminated.add ("allocation " + n + ": " + run.output);
        else if (run.output.contains ("heap-use-after-free") && run.output.contains ("juce::AudioProcessor::addParameter"))
            ++juceFreedAParameter; // seen by the address sanitizer only
        else
            ADD_FAILURE() << "allocation " << n << ": " << run.describe();
    }
    std::cout << "[ note ] of " << runs.size() << " of init's " << allocations << " allocations refused: " << answeredFalse
              << " answered false, " << answeredTrue << " true, " << terminated.size()
              << " ended the process by std::terminate, " << juceFreedAParameter
              << " had JUCE free a parameter it still listens to\n";
    EXPECT_LE (terminated.size(), juceNoexceptAllocations) << terminated.joinIntoString ("\n");
}
} // namespace

TEST (ClapEntryFailures, InitOutOfMemoryAnswersFalseWhereverItRunsOut_Sample) { sweepInits (Coverage::sample); }

TEST (ClapEntryFailuresExhaustive, InitOutOfMemoryAnswersFalseWhereverItRunsOut_Every) { sweepInits (Coverage::every); }

TEST (ClapEntryFailures, CallsOnAnInstanceAnswerFailureAndTheInstanceGoesOn)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    ASSERT_NE (instance.plugin, nullptr);
    const auto* plugin = instance.plugin;
    Streams saved;
    ASSERT_TRUE (instance.state->save (plugin, &saved.out));

    const auto firstParam = instance.paramInfos().at (0).id;
    // The test's own memory is taken before any refusal.
    Streams saveTo, loadFrom { saved.bytes };
    saveTo.bytes.reserve (saved.bytes.size() * 2);
    char text[256] = {};
    double value = 0.0;
    // clang-format off
    const struct { const char* call; std::function<bool()> run; } calls[] = {
        { "activate",      [&] { const bool ok = plugin->activate (plugin, 48000.0, 32, 512);
                                 if (ok) plugin->deactivate (plugin);
                                 return ok; } },
        { "state save",    [&] { saveTo.bytes.clear();
                                 return instance.state->save (plugin, &saveTo.out); } },
        { "state load",    [&] { loadFrom.readAt = 0;
                                 return instance.state->load (plugin, &loadFrom.in); } },
        { "value to text", [&] { return instance.params->value_to_text (plugin, firstParam, 0.5, text, sizeof (text)); } },
        { "text to value", [&] { return instance.params->text_to_value (plugin, firstParam, "0.5", &value); } },
    };
    // clang-format on
    for (const auto& call : calls)
    {
        SCOPED_TRACE (call.call);
        bool answer = true;
        EXPECT_TRUE (withAllocationRefused (1, [&] { answer = call.run(); })) << "allocates nothing";
        EXPECT_FALSE (answer);
        EXPECT_TRUE (call.run());
    }

    // A host stream that throws is the host's fault, but it must not take the host down either.
    Streams throwing { saved.bytes };
    throwing.throwing = true;
    EXPECT_FALSE (instance.state->save (plugin, &throwing.out));
    EXPECT_FALSE (instance.state->load (plugin, &throwing.in));

    Streams again;
    EXPECT_TRUE (instance.state->save (plugin, &again.out));
    EXPECT_EQ (again.bytes, saved.bytes);
    EXPECT_TRUE (instance.activate (48000.0, 256));
}

namespace
{
// The state block with its text edited: the framework's header (magic number, length) and the text
// with its closing zero byte.
std::vector<std::uint8_t> withText (const std::vector<std::uint8_t>& block, const std::function<juce::String (juce::String)>& edit)
{
    constexpr std::size_t header = 8;
    const auto text = edit (juce::String::fromUTF8 (reinterpret_cast<const char*> (block.data() + header), (int) (block.size() - header - 1)));
    std::vector<std::uint8_t> changed (block.begin(), block.begin() + (std::ptrdiff_t) header);
    const auto length = (std::uint32_t) text.getNumBytesAsUTF8();
    for (int i = 0; i < 4; ++i)
        changed[4 + (std::size_t) i] = (std::uint8_t) (length >> (8 * i));
    changed.insert (changed.end(), text.toRawUTF8(), text.toRawUTF8() + length + 1);
    return changed;
}

std::vector<std::uint8_t> withSelection (const std::vector<std::uint8_t>& block, int bankSelectorId, const juce::String& category)
{
    return withText (block, [&] (juce::String text) {
        return text.replace ("ui_bank_selector_id=\"1\"", "ui_bank_selector_id=\"" + juce::String (bankSelectorId) + "\"")
            .replace ("ui_preset_category=\"Init\"", "ui_preset_category=\"" + category + "\"");
    });
}

// Every stored value moved off the values its parameter takes (a step, a range end, a float's
// precision), and the last parameter left out, as an older or hand-made state might be.
std::vector<std::uint8_t> withValuesToRound (const std::vector<std::uint8_t>& block)
{
    return withText (block, [] (juce::String text) {
        const auto last = text.lastIndexOf ("<PARAM ");
        text = text.substring (0, last) + text.substring (text.indexOf (last, "/>") + 2);
        juce::String edited;
        for (int at = 0;;)
        {
            const auto value = text.indexOf (at, "value=\"");
            if (value < 0)
                return edited + text.substring (at);
            const auto start = value + 7, end = text.indexOfChar (start, '"');
            edited += text.substring (at, start) + juce::String (text.substring (start, end).getDoubleValue() * 0.93 + 0.0123, 9);
            at = end;
        }
    });
}

// What a host sees of an instance: every parameter's value and the preset selection saved with it.
// (The saved parameter values are not compared as bytes: JUCE keeps a loaded value its parameter
// rounds as it was loaded or as rounded, depending on whether the parameter changed on the way.)
struct SeenState
{
    std::vector<double> values;
    juce::String selection;

    bool operator== (const SeenState&) const = default;
};

std::optional<SeenState> seenState (const PluginInstance& instance)
{
    std::vector<std::uint8_t> saved;
    if (! instance.save (saved) || saved.size() < 9)
        return std::nullopt;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (saved.data() + 8), (int) saved.size() - 9);
    return SeenState { instance.allValues(), text.upToFirstOccurrenceOf ("<PARAM", false, false) };
}

// A state load with one of its allocations refused, each in a forked copy of the host: the load
// answers false having changed nothing, or true with the whole state applied (parameters and
// preset selection), never ends the host, and the next load of the same state restores it byte
// for byte.
void sweepStateLoads (Coverage coverage)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    ASSERT_NE (instance.plugin, nullptr);
    std::vector<std::uint8_t> initialBlock, values;
    ASSERT_TRUE (instance.save (initialBlock));
    const auto initial = seenState (instance);
    {
        InputEvents in;
        for (const auto& info : instance.paramInfos())
            in.add (paramEvent (0, info.id, info.max_value));
        OutputEvents out;
        instance.params->flush (instance.plugin, in.list(), out.list());
    }
    ASSERT_TRUE (instance.save (values));

    // What each state gives once loaded whole over the initial state.
    struct StateToLoad
    {
        const char* name;
        std::vector<std::uint8_t> loaded;
        std::optional<SeenState> whole;
    };
    std::vector<StateToLoad> states { { "every parameter at its maximum, another selection", withSelection (values, 3, "Pads"), {} },
                                      { "values the parameters round, one left out", withValuesToRound (withSelection (values, 3, "Pads")), {} } };
    for (auto& state : states)
    {
        ASSERT_TRUE (instance.load (initialBlock));
        ASSERT_TRUE (instance.load (state.loaded)) << state.name;
        state.whole = seenState (instance);
        ASSERT_TRUE (state.whole.has_value() && state.whole != initial) << state.name;
    }
    ASSERT_TRUE (instance.load (initialBlock));

    for (const auto& state : states)
    {
        SCOPED_TRACE (state.name);
        const auto total = countInForkedChild (
            [&]
            {
                const auto start = allocationsOnThisThread();
                instance.load (state.loaded);
                return allocationsOnThisThread() - start;
            });
        ASSERT_GT (total, 1000);
        const auto endings = sweepForked (
            [&] (long k)
            {
                refuseAllocationOnThisThread ((int) k);
                const bool answered = instance.load (state.loaded);
                allowAllocationsOnThisThread();
                if (! allocationRefusedOnThisThread())
                    return childNotReached;
                const auto now = seenState (instance);
                const char* fault = nullptr;
                if (! now.has_value())
                    fault = "the state could not be saved afterwards";
                else if (answered && now != state.whole)
                    fault = "the load answered true without the whole state applied";
                else if (! answered && now != initial)
                    fault = "the load answered false with the state changed";
                else if (! instance.load (state.loaded) || seenState (instance) != state.whole)
                    fault = "the next load of the state did not restore it";
                if (fault != nullptr)
                    std::fprintf (stderr, "%s, allocation %ld of %ld refused: %s\n", state.name, k, total, fault);
                return fault == nullptr ? childChecksHold : childChecksFail;
            },
            refusalPoints (total, coverage));
        expectEveryChildHeld (state.name, endings, "the answer and the state disagree, or the next load failed");
        EXPECT_GT (endings.refused, 400);
    }
}
} // namespace

TEST (ClapEntryFailures, StateLoadOutOfMemoryAnswersWhatItDid_Sample) { sweepStateLoads (Coverage::sample); }

TEST (ClapEntryFailuresExhaustive, StateLoadOutOfMemoryAnswersWhatItDid_Every) { sweepStateLoads (Coverage::every); }
