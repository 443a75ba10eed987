// Runs the host tests against the .clap named on the command line.
#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s [gtest options] <plug-in.clap>\n", argv[0]);
        return 2;
    }
    rsq::clap::testhost::setPluginPath (argv[1]);

    // The plug-in creates its preset folders under the user's configuration folder: keep them in a
    // throw-away directory.
    char sandboxTemplate[] = "/tmp/rsq-clap-host-XXXXXX";
    const char* sandbox = mkdtemp (sandboxTemplate);
    if (sandbox == nullptr)
        return 2;
    setenv ("HOME", sandbox, 1);
    setenv ("XDG_CONFIG_HOME", sandbox, 1);
    // No display unless a test starts its own: without DISPLAY the plug-in's JUCE would try ":0",
    // which may be another test's private X server that goes away mid-test.
    setenv ("DISPLAY", ":rsq-no-display", 1);

    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all (sandbox, ignored);
    return result;
}
