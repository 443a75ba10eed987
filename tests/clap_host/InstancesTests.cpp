/*
 * Exercises plug-in instances beyond the single-instance case: several live at once on one library
 * and host, a host that offers none of the optional interfaces, and the gui extension across hosts
 * with different message-loop support. HostOptions is a list of five flags; all off gives the
 * barest host, and the default gives the full one. Audio work runs inside onAudioThread, and
 * results are checked with isCleanSample and the host's recorded timers, fds and rescan calls.
 */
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
        // Each round builds three instances before any is destroyed, so all three share the
        // library and host at once.
        std::vector<std::unique_ptr<PluginInstance>> instances;
        for (int i = 0; i < 3; ++i)
        {
            instances.push_back (std::make_unique<PluginInstance> (library, host));
            ASSERT_NE (instances.back()->plugin, nullptr);
            // Each instance runs at its own rate (44100, 45100 and 46100 Hz) with 256-frame
            // blocks, so no two share a configuration.
            ASSERT_TRUE (instances.back()->activate (44100.0 + 1000.0 * i, 256));
        }
        // All three instances are processed within one onAudioThread call.
        onAudioThread (host, [&]
                       {
                           InputEvents notes;
                           notes.add (noteEvent (EventType::noteOn, 0, 60, 0.8));
                           for (auto& instance : instances)
                           {
                               std::vector<float> left, right;
                               // The first block carries the note-on and the second carries no
                               // events, so the sounding voice keeps producing output without new
                               // input.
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
    // Every host option is off.
    TestHost host ({ false, false, false, false, false });
    PluginInstance instance (library, host);
    ASSERT_NE (instance.plugin, nullptr);
    ASSERT_NE (instance.params, nullptr);
    ASSERT_TRUE (instance.activate (48000.0, 128));

    const auto infos = instance.paramInfos();
    InputEvents in;
    // One block carries a parameter change to the eleventh parameter's maximum and a note-on, so
    // both event kinds reach the plug-in together.
    in.add (paramEvent (5, infos[10].id, infos[10].max_value));
    in.add (noteEvent (EventType::noteOn, 9, 62, 0.5));
    onAudioThread (host, [&] { EXPECT_EQ (instance.process (128, in), processContinue); });
    instance.deactivate();

    std::vector<std::uint8_t> saved;
    ASSERT_TRUE (instance.save (saved));
    // Saving and reloading the state must not ask the host to rescan parameters, which this host
    // could not do in any case.
    EXPECT_TRUE (instance.load (saved));
    EXPECT_EQ (host.rescanCalls, 0);
}

TEST (ClapInstances, EditorIsAnnouncedToEveryHostButOnlyCreatedWhereItsMessagesCanRun)
{
    ClapLibrary library (pluginPath());
    // No host interfaces at all, timers alone, fds alone.
    for (const auto options : { HostOptions { false, false, false, false, false }, HostOptions { true, true, true, false, true },
                                HostOptions { true, true, false, true, true } })
    {
        TestHost host (options);
        PluginInstance instance (library, host);
        ASSERT_NE (instance.plugin, nullptr);
        // A host asks for the extension to learn whether the plug-in has an editor at all.
        ASSERT_NE (instance.gui, nullptr);
        const auto* p = instance.plugin;
        EXPECT_TRUE (instance.gui->is_api_supported (p, windowApiX11, false));
        const char* api = nullptr;
        bool floating = true;
        EXPECT_TRUE (instance.gui->get_preferred_api (p, &api, &floating));

        // Nobody would run JUCE's messages: create refuses, and nothing is left behind.
        EXPECT_FALSE (instance.gui->create (p, windowApiX11, false));
        std::uint32_t width = 0, height = 0;
        // With no editor created, get_size and show fail, and destroy is still accepted;
        // afterwards the host holds no timer or fd from the plug-in.
        EXPECT_FALSE (instance.gui->get_size (p, &width, &height));
        EXPECT_FALSE (instance.gui->show (p));
        instance.gui->destroy (p);
        EXPECT_TRUE (host.timers.empty());
        EXPECT_TRUE (host.fds.empty());
    }

    // The full host lends its loop (the editor itself is opened under a real X server in ClapGui).
    TestHost host;
    PluginInstance instance (library, host);
    ASSERT_NE (instance.gui, nullptr);
    // With the full default host the instance registers at least one timer as soon as it exists,
    // before any editor is opened.
    EXPECT_FALSE (host.timers.empty());
}
