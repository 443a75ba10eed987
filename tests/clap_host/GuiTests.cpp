#include "ClapTestHost.h"
#include "XvfbDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace rsq::clap;
using namespace rsq::clap::testhost;
using namespace std::chrono_literals;

namespace
{
// The plug-in's X requests reach the server when its own connection flushes: give it a moment, as a
// host's event loop would.
bool pumpUntil (TestHost& host, const clap_plugin* plugin, const std::function<bool()>& condition)
{
    for (int i = 0; i < 100; ++i)
    {
        if (condition())
            return true;
        host.pump (plugin, 20ms);
    }
    return condition();
}

// The host window with the editor in it, for a person to look at; only when the test run names a
// folder for screenshots.
bool screenshotHostWindow (TestHost& host, const clap_plugin* plugin, const HostWindow& window, const char* name)
{
    const char* folder = std::getenv ("RSQ_SCREENSHOT_DIR");
    if (folder == nullptr)
        return true;
    host.pump (plugin, 1000ms);
    const auto command = "mkdir -p '" + std::string (folder) + "' && xwd -silent -id " + std::to_string (window.id())
                         + " | /usr/bin/convert xwd:- 'png:" + folder + "/" + name + "'";
    return std::system (command.c_str()) == 0;
}
} // namespace

// Runs in its own process (see CMakeLists.txt): DISPLAY must be set before the plug-in's JUCE
// opens its X connection.
TEST (ClapGui, EditorEmbedsInAHostWindowAndGoesAway)
{
    XvfbServer xvfb;
    if (! xvfb.start())
        GTEST_SKIP() << "Xvfb is not available";

    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    ASSERT_NE (instance.plugin, nullptr);
    ASSERT_NE (instance.gui, nullptr);
    const auto* p = instance.plugin;
    const auto* gui = instance.gui;

    EXPECT_TRUE (gui->is_api_supported (p, windowApiX11, false));
    EXPECT_FALSE (gui->is_api_supported (p, windowApiX11, true));
    EXPECT_FALSE (gui->is_api_supported (p, "win32", false));
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE (gui->get_preferred_api (p, &api, &floating));
    EXPECT_STREQ (api, windowApiX11);
    EXPECT_FALSE (floating);
    EXPECT_FALSE (gui->create (p, windowApiX11, true));

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (gui->create (p, windowApiX11, false));
        std::uint32_t width = 0, height = 0;
        ASSERT_TRUE (gui->get_size (p, &width, &height));
        EXPECT_EQ (width, 1440u);
        EXPECT_EQ (height, 768u);

        HostWindow parent ((int) width, (int) height);
        ASSERT_TRUE (parent.isValid());
        clap_window window {};
        window.api = windowApiX11;
        window.x11 = parent.id();
        ASSERT_TRUE (gui->set_parent (p, &window));
        EXPECT_TRUE (gui->show (p));
        EXPECT_TRUE (pumpUntil (host, p, [&] { return parent.viewableChildCount() == 1; }));
        int childWidth = 0, childHeight = 0;
        parent.firstChildSize (childWidth, childHeight);
        EXPECT_EQ (childWidth, (int) width);
        EXPECT_EQ (childHeight, (int) height);
        if (round == 0)
        {
            EXPECT_TRUE (screenshotHostWindow (host, p, parent, "clap-host-editor.png"));
        }

        if (gui->can_resize (p))
        {
            // Within the editor's limits the host gets the size it asks for, scaled as one layout.
            std::uint32_t w = 100000, h = 100000;
            ASSERT_TRUE (gui->adjust_size (p, &w, &h));
            EXPECT_LE (w, 2160u);
            EXPECT_LE (h, 1152u);
            w = 10;
            h = 10;
            ASSERT_TRUE (gui->adjust_size (p, &w, &h));
            EXPECT_GE (w, 1080u);
            EXPECT_GE (h, 576u);
            EXPECT_TRUE (gui->set_size (p, w, h));
            EXPECT_TRUE (gui->get_size (p, &width, &height));
            EXPECT_EQ (width, w);
            EXPECT_EQ (height, h);
        }
        else
        {
            EXPECT_FALSE (gui->set_size (p, 1000, 500));
            EXPECT_TRUE (gui->set_size (p, width, height));
        }

        EXPECT_TRUE (gui->hide (p));
        EXPECT_TRUE (pumpUntil (host, p, [&] { return parent.viewableChildCount() == 0; }));
        gui->destroy (p);
        host.pump (p, 100ms);
    }
    // The message loop stays with the host until the instance goes.
    EXPECT_FALSE (host.timers.empty());
    EXPECT_FALSE (host.fds.empty());
}

TEST (ClapGui, MessageLoopIsHandedToTheHostAndTakenBack)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    {
        PluginInstance instance (library, host);
        ASSERT_NE (instance.plugin, nullptr);
        EXPECT_EQ (host.timers.size(), 1u);
        EXPECT_FALSE (host.fds.empty());
        host.pump (instance.plugin, 50ms);
    }
    EXPECT_TRUE (host.timers.empty());
    EXPECT_TRUE (host.fds.empty());
}
