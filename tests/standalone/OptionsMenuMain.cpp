// The stand-alone window's tests on a private X server, in a throw-away home.

#include "XvfbDisplay.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

int main (int argc, char** argv)
{
    rsq::clap::testhost::XvfbServer xvfb;
    if (! xvfb.start ("1600x1000x24"))
    {
        std::cout << "Xvfb is not available: stand-alone window tests skipped\n";
        return 77;
    }

    const auto sandbox = juce::File::createTempFile ("rsq-standalone-window");
    sandbox.createDirectory();
    setenv ("HOME", sandbox.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", sandbox.getFullPathName().toRawUTF8(), 1);

    int result = 1;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    sandbox.deleteRecursively();
    return result;
}
