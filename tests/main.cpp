#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Keep every folder the product creates (presets, settings) inside a throw-away directory.
    const auto sandbox = juce::File::createTempFile ("rsq-tests");
    sandbox.createDirectory();
    setenv ("XDG_CONFIG_HOME", sandbox.getFullPathName().toRawUTF8(), 1);
    setenv ("HOME", sandbox.getFullPathName().toRawUTF8(), 1);
    // Unit tests render off-screen; a display inherited from the caller's session (or a dead
    // virtual one) must not change what they do. Without DISPLAY JUCE tries ":0.0", which may be
    // another program's virtual server, so name one that cannot exist.
    setenv ("DISPLAY", ":rsq-no-display", 1);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    sandbox.deleteRecursively();
    return result;
}
