// Runs the concurrency tests with JUCE's message thread on main and, when Xvfb is installed, a
// private X server so that editors can be shown as real windows.
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    // Keep every folder the product creates (presets, settings) inside a throw-away directory.
    const auto sandbox = juce::File::createTempFile ("rsq-concurrency");
    sandbox.createDirectory();
    setenv ("XDG_CONFIG_HOME", sandbox.getFullPathName().toRawUTF8(), 1);
    setenv ("HOME", sandbox.getFullPathName().toRawUTF8(), 1);

    // Never the caller's display: a private server, or none (the editors then stay off-screen).
    // Without DISPLAY JUCE would try ":0", which may be another test's server.
    rsq::clap::testhost::XvfbServer xvfb;
    if (! xvfb.start())
    {
        setenv ("DISPLAY", ":rsq-no-display", 1);
        std::fprintf (stderr, "Xvfb is not available: editors are created but not shown\n");
    }

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    sandbox.deleteRecursively();
    return result;
}
