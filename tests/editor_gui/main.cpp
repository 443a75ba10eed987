// The editor on a private X server: every page at seven sizes as screenshots, the start-up window,
// idle repaints, the panels, the preset dialogs and menus, and windows closed with a click.
// Usage: rsq_editor_gui <folder for the screenshots> [group]
// With a group (see CheckGroups.h) it runs that group alone; without one it runs every group in
// turn, each in a process of its own as ctest runs them.

#include "CheckGroups.h"
#include "EditorGuiRun.h"
#include "XvfbDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr int skipped = 77;

// One group with an X server and a home of its own: what a group writes to the preset folders or
// leaves on the screen reaches no other group, whichever runs beside it.
int runGroup (const juce::File& folder, const juce::String& group)
{
    // Room for the largest editor size, 2160 x 1152.
    rsq::clap::testhost::XvfbServer xvfb;
    if (! xvfb.start ("2400x1300x24"))
    {
        std::cout << "Xvfb is not available: editor window checks skipped\n";
        return skipped;
    }

    const auto sandbox = juce::File::createTempFile ("rsq-editor-gui");
    sandbox.createDirectory();
    setenv ("HOME", sandbox.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", sandbox.getFullPathName().toRawUTF8(), 1);

    int result = 1;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = rsq::editorgui::runEditorChecks (folder, group);
    }
    sandbox.deleteRecursively();
    return result;
}

// This program again for each group, one after another; 77 when every group was skipped.
int runEveryGroup (const char* programName, const juce::File& folder)
{
    bool failed = false, allSkipped = true;
    for (const auto& group : rsq::editorgui::checkGroupNames())
    {
        std::cout << "-- " << group << "\n" << std::flush;
        const pid_t child = fork();
        if (child == 0)
        {
            execl ("/proc/self/exe", programName, folder.getFullPathName().toRawUTF8(), group.toRawUTF8(), static_cast<char*> (nullptr));
            _exit (127);
        }
        int status = 0;
        const bool exited = child > 0 && waitpid (child, &status, 0) == child && WIFEXITED (status);
        const int code = exited ? WEXITSTATUS (status) : 1;
        failed = failed || (code != 0 && code != skipped);
        allSkipped = allSkipped && code == skipped;
    }
    return failed ? 1 : allSkipped ? skipped : 0;
}
} // namespace

int main (int argc, char** argv)
{
    const auto folder = argc > 1 ? juce::File (juce::String (argv[1])) : juce::File::getCurrentWorkingDirectory();
    if (argc <= 2)
        return runEveryGroup (argv[0], folder);

    const juce::String group (argv[2]);
    if (! rsq::editorgui::checkGroupNames().contains (group))
    {
        std::cout << "unknown group \"" << group << "\"; the groups are: "
                  << rsq::editorgui::checkGroupNames().joinIntoString (", ") << "\n";
        return 2;
    }
    return runGroup (folder, group);
}
