// A C++ exception inside the plug-in never reaches the host: each entry answers failure the way the
// host expects, and the instance (or the next one) goes on working.

#include "SystemRefusals.h"
#include "tests/clap_host/ClapTestHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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
