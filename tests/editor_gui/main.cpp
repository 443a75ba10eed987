// The editor on a private X server: every page at four sizes as screenshots, the start-up window,
// idle repaints and the FX kill switch. Usage: rsq_editor_gui <folder for the screenshots>

#include "EditorGuiRun.h"
#include "XvfbDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

int main (int argc, char** argv)
{
    const auto folder = argc > 1 ? juce::File (juce::String (argv[1])) : juce::File::getCurrentWorkingDirectory();

    // Room for the largest editor size, 2160 x 1152.
    rsq::clap::testhost::XvfbServer xvfb;
    if (! xvfb.start ("2400x1300x24"))
    {
        std::cout << "Xvfb is not available: editor window checks skipped\n";
        return 77;
    }

    const auto sandbox = juce::File::createTempFile ("rsq-editor-gui");
    sandbox.createDirectory();
    setenv ("HOME", sandbox.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", sandbox.getFullPathName().toRawUTF8(), 1);

    int result = 1;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = rsq::editorgui::runEditorChecks (folder);
    }
    sandbox.deleteRecursively();
    return result;
}
