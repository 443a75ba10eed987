#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <memory>

using namespace rsq::clap;
using namespace rsq::clap::testhost;

TEST (ClapInstances, SeveralAtOnceCreatedAndDestroyedInALoop)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    for (int round = 0; round < 3; ++round)
    {
        std::vector<std::unique_ptr<PluginInstance>> instances;
        for (int i = 0; i < 3; ++i)
        {
            instances.push_back (std::make_unique<PluginInstance> (library, host));
            ASSERT_NE (instances.back()->plugin, nullptr);
            ASSERT_TRUE (instances.back()->activate (44100.0 + 1000.0 * i, 256));
        }
        onAudioThread (host, [&]
                       {
                           InputEvents notes;
                           notes.add (noteEvent (EventType::noteOn, 0, 60, 0.8));
                           for (auto& instance : instances)
                           {
                               std::vector<float> left, right;
                               instance->process (256, notes, nullptr, &left, &right);
                               instance->process (256, InputEvents {}, nullptr, &left, &right);
                               for (std::size_t s = 0; s < left.size(); ++s)
                                   ASSERT_TRUE (isCleanSample (left[s]) && isCleanSample (right[s]));
                           }
                       });
        // Destroyed in creation order, the first one while the others still live.
        instances.clear();
    }
}

TEST (ClapInstances, AHostWithoutOptionalInterfacesStillRunsThePlugin)
{
    ClapLibrary library (pluginPath());
    TestHost host ({ false, false, false, false, false });
    PluginInstance instance (library, host);
    ASSERT_NE (instance.plugin, nullptr);
    // No timers or fd callbacks: no editor on offer.
    EXPECT_EQ (instance.gui, nullptr);
    ASSERT_NE (instance.params, nullptr);
    ASSERT_TRUE (instance.activate (48000.0, 128));

    const auto infos = instance.paramInfos();
    InputEvents in;
    in.add (paramEvent (5, infos[10].id, infos[10].max_value));
    in.add (noteEvent (EventType::noteOn, 9, 62, 0.5));
    onAudioThread (host, [&] { EXPECT_EQ (instance.process (128, in), processContinue); });
    instance.deactivate();

    std::vector<std::uint8_t> saved;
    ASSERT_TRUE (instance.save (saved));
    EXPECT_TRUE (instance.load (saved));
    EXPECT_EQ (host.rescanCalls, 0);
}

TEST (ClapInstances, TimersAloneOrFdsAloneOfferNoEditor)
{
    ClapLibrary library (pluginPath());
    for (const auto options : { HostOptions { true, true, true, false, true }, HostOptions { true, true, false, true, true } })
    {
        TestHost host (options);
        PluginInstance instance (library, host);
        ASSERT_NE (instance.plugin, nullptr);
        EXPECT_EQ (instance.gui, nullptr);
        EXPECT_TRUE (host.timers.empty());
        EXPECT_TRUE (host.fds.empty());
    }
}
