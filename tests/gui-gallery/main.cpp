// The widget gallery on a private X server. Usage: rsq_gui_gallery <folder for the screenshots>

#include "GalleryRun.h"
#include "XvfbDisplay.h"

#include <cstdlib>
#include <iostream>

// Starts a private Xvfb display, points HOME and XDG_CONFIG_HOME at a throw-away folder, and runs
// the gallery inside a JUCE GUI scope, writing screenshots to the first argument or the working
// directory, then removes the folder and returns the gallery's code.
int main (int argc, char** argv)
{
    const auto folder = argc > 1 ? juce::File (juce::String (argv[1])) : juce::File::getCurrentWorkingDirectory();

    rsq::clap::testhost::XvfbServer xvfb;
    if (! xvfb.start())
    {
        std::cout << "Xvfb is not available: gallery skipped\n";
        // 77 is the usual test-runner exit code for a skipped test.
        return 77;
    }

    const auto sandbox = juce::File::createTempFile ("rsq-gallery");
    sandbox.createDirectory();
    setenv ("HOME", sandbox.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", sandbox.getFullPathName().toRawUTF8(), 1);

    int result = 1;
    {
        // The scope ends, shutting JUCE down, before the sandbox folder is deleted.
        const juce::ScopedJuceInitialiser_GUI juce;
        result = rsq::gallery::runGallery (folder);
    }
    sandbox.deleteRecursively();
    return result;
}
