#include "HostTestMain.h"

#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace rsq::clap::testhost
{
int runHostTests (int argc, char** argv, const char* sandboxName)
{
    ::testing::InitGoogleTest (&argc, argv);
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s [gtest options] <plug-in.clap>\n", argv[0]);
        return 2;
    }
    setPluginPath (argv[1]);

    const SandboxHome home (sandboxName);
    if (! home.ok())
        return 2;
    // No display unless a test starts its own: without DISPLAY the plug-in's JUCE would try ":0",
    // which may be another test's private X server that goes away mid-test.
    setenv ("DISPLAY", ":rsq-no-display", 1);
    return RUN_ALL_TESTS();
}
} // namespace rsq::clap::testhost
