#include "RefusalChild.h"

#include "SystemRefusals.h"
#include "clap/ClapAbi.h"
#include "tests/clap_host/ClapTestHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rsq::test::refusals
{
ChildRun runHostChild (const juce::File& home, const juce::StringArray& planArguments)
{
    // The child inherits the environment: HOME and XDG_CONFIG_HOME go to it through here.
    const auto path = home.getFullPathName().toStdString();
    const juce::String savedHome = std::getenv ("HOME"), savedConfig = std::getenv ("XDG_CONFIG_HOME");
    setenv ("HOME", path.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", path.c_str(), 1);

    juce::StringArray command { juce::File ("/proc/self/exe").getLinkedTarget().getFullPathName(), "--host",
                                juce::String (rsq::clap::testhost::pluginPath()) };
    command.addArray (planArguments);
    juce::ChildProcess child;
    ChildRun run;
    if (child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        run.output = child.readAllProcessOutput();
        if (child.waitForProcessToFinish (120 * 1000))
            run.exitCode = (int) child.getExitCode();
        else
            child.kill();
    }
    setenv ("HOME", savedHome.toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", savedConfig.toRawUTF8(), 1);
    return run;
}

std::optional<int> runAsHostChild (int argc, char** argv)
{
    using namespace rsq::clap;
    using namespace rsq::clap::testhost;
    if (argc < 4 || std::strcmp (argv[1], "--host") != 0)
        return std::nullopt;

    ClapLibrary library (argv[2]);
    if (library.factory() == nullptr)
    {
        std::printf ("cannot load the plug-in: %s\n", library.error.c_str());
        return 2;
    }
    TestHost host;

    if (std::strcmp (argv[3], "--refuse-thread-starts") == 0 && argc >= 6)
        refuseThreadStarts (std::atoi (argv[4]), std::atoi (argv[5]));
    else if (std::strcmp (argv[3], "--refuse-memory-on-new-threads") == 0)
        refuseAllocationsOnNewThreads();
    else
        return 2;

    constexpr int count = 4;
    std::vector<const clap_plugin*> plugins;
    int initialised = 0, activated = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto* plugin = library.factory()->create_plugin (library.factory(), host.host(), "com.ruvonasovel.qelpelto");
        if (plugin == nullptr)
            continue;
        plugins.push_back (plugin);
        if (! plugin->init (plugin))
            continue;
        ++initialised;
        if (plugin->activate (plugin, 48000.0, 32, 512))
            ++activated;
    }
    std::printf ("created %d, initialised %d of %d, activated %d of %d; thread starts %d, refused %d\n",
                 (int) plugins.size(), initialised, count, activated, count, threadStartsSeen(), threadStartsRefused());
    allowThreadStarts();
    allowAllocationsOnNewThreads();
    for (const auto* plugin : plugins)
    {
        plugin->deactivate (plugin);
        plugin->destroy (plugin);
    }
    return 0;
}
} // namespace rsq::test::refusals
