/*
 * Starts this test program anew in host mode and runs the plug-in there under one plan of
 * refusals. runHostChild builds the arguments and environment in the parent, forks, and execs
 * /proc/self/exe with "--host", the plug-in path and the plan. It gathers the child's standard
 * output and error through one pipe until end of file or a two-minute deadline. runHostChildren
 * spreads plans over several threads. In the child, runAsHostChild loads the library, installs the
 * terminate reporter and hands the plan to one of two host routines, whose printed lines the
 * parent's tests search for.
 */
#include "RefusalChild.h"

#include "ForkedSweep.h"
#include "SystemRefusals.h"
#include "clap/ClapAbi.h"
#include "tests/clap_host/ClapTestHost.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

// Read by environmentWithHome to copy the parent's variables.
extern char** environ;

namespace rsq::test::refusals
{
namespace
{
using namespace rsq::clap;
constexpr auto pluginId = "com.ruvonasovel.qelpelto";

// Where the process was when std::terminate was called, as library and offset (the plug-in exports
// no symbols of its own; addr2line -f -e <library> <offset> names them), so a failing run tells
// which noexcept function met the exception.
[[noreturn]] void reportTerminate()
{
    // The mark goes first, so ChildRun::terminated finds it in the output even when no frame can
    // be named.
    std::fprintf (stderr, "%s\n", ChildRun::terminateMark);
    void* frames[48];
    const int count = backtrace (frames, 48);
    // Starts at 1: frame 0 is this function itself.
    for (int i = 1; i < count; ++i)
    {
        Dl_info info {};
        // Frames that lie in no loaded object are left out.
        if (dladdr (frames[i], &info) != 0 && info.dli_fname != nullptr)
            std::fprintf (stderr, "  %s+0x%lx\n", info.dli_fname,
                          (unsigned long) (static_cast<char*> (frames[i]) - static_cast<char*> (info.dli_fbase)));
    }
    std::fflush (stderr);
    // abort ends the process by SIGABRT, and terminated() needs a signal as well as the mark.
    std::abort();
}

// The environment of the parent with HOME and XDG_CONFIG_HOME replaced, made before the fork: the
// child may only exec.
std::vector<std::string> environmentWithHome (const std::string& home)
{
    std::vector<std::string> variables;
    // The prefixes include '=', so a variable such as HOMEDIR= is kept; only the two replaced ones
    // are dropped.
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp (*variable, "HOME=", 5) != 0 && std::strncmp (*variable, "XDG_CONFIG_HOME=", 16) != 0)
            variables.emplace_back (*variable);
    variables.push_back ("HOME=" + home);
    variables.push_back ("XDG_CONFIG_HOME=" + home);
    return variables;
}

// The pointers point into texts, so texts must outlive them and must not grow. The closing nullptr
// ends the list as execve requires.
std::vector<char*> pointersTo (std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back (text.data());
    pointers.push_back (nullptr);
    return pointers;
}

// The verdict is the printed text; the exit code is 2 only when the first instance cannot be made.
int hostChildWithInitAllocationRefused (const clap::testhost::ClapLibrary& library, clap::testhost::TestHost& host, int count)
{
    const auto* factory = library.factory();
    const auto* plugin = factory->create_plugin (factory, host.host(), pluginId);
    if (plugin == nullptr)
    {
        std::printf ("create failed\n");
        return 2;
    }
    // Taken before the refusal, so the printed count is of init's allocations alone.
    const auto before = allocationsOnThisThread();
    refuseAllocationOnThisThread (count);
    const bool initialised = plugin->init (plugin);
    // Allowed again before printing, so printf's own allocations are not refused. The refused flag
    // is still read afterwards.
    allowAllocationsOnThisThread();
    std::printf ("allocation %d %s; init answered %s after %ld allocations\n", count,
                 allocationRefusedOnThisThread() ? "refused" : "not reached", initialised ? "true" : "false",
                 allocationsOnThisThread() - before);
    plugin->destroy (plugin);

    // Working includes JUCE's message queue, which it hands to the host's fd support.
    const auto* next = factory->create_plugin (factory, host.host(), pluginId);
    // && stops at the first failure: activate runs only after init succeeded and the host received
    // a file descriptor.
    const bool nextWorks = next != nullptr && next->init (next) && ! host.fds.empty() && next->activate (next, 48000.0, 32, 512);
    std::printf ("the next instance %s\n", nextWorks ? "works" : "fails");
    if (next != nullptr)
    {
        next->deactivate (next);
        next->destroy (next);
    }
    return 0;
}

int hostChildWithFourInstances (const clap::testhost::ClapLibrary& library, clap::testhost::TestHost& host)
{
    // A failed init or activate only skips that instance's counts. A created plug-in is still
    // kept, so it is destroyed below.
    constexpr int count = 4;
    const auto* factory = library.factory();
    std::vector<const clap_plugin*> plugins;
    int initialised = 0, activated = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto* plugin = factory->create_plugin (factory, host.host(), pluginId);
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
    // Both refusals are lifted before teardown, so destroying the instances meets no refusal.
    allowThreadStarts();
    allowAllocationsOnNewThreads();
    for (const auto* plugin : plugins)
    {
        plugin->deactivate (plugin);
        plugin->destroy (plugin);
    }
    return 0;
}
} // namespace

juce::String ChildRun::describe() const
{
    const auto ending = signal != 0 ? "ended by signal " + juce::String (signal) : "exit code " + juce::String (exitCode);
    return ending + "\n" + output;
}

ChildRun runHostChild (const juce::File& home, const juce::StringArray& planArguments)
{
    // The link to this running binary, so the child is the same test program.
    std::vector<std::string> arguments { juce::File ("/proc/self/exe").getLinkedTarget().getFullPathName().toStdString(),
                                         "--host", rsq::clap::testhost::pluginPath() };
    for (const auto& argument : planArguments)
        arguments.push_back (argument.toStdString());
    // Everything is built before the fork: the child of a process with other threads may only
    // exec.
    auto environment = environmentWithHome (home.getFullPathName().toStdString());
    const auto argv = pointersTo (arguments);
    const auto envp = pointersTo (environment);

    ChildRun run;
    // Close-on-exec: a child started at the same time on another thread must not hold this pipe open.
    int pipeEnds[2];
    if (pipe2 (pipeEnds, O_CLOEXEC) != 0)
        return run;
    const pid_t pid = fork();
    if (pid == 0)
    {
        // Output and errors share the pipe, so describe() shows them interleaved as written.
        dup2 (pipeEnds[1], STDOUT_FILENO);
        dup2 (pipeEnds[1], STDERR_FILENO);
        close (pipeEnds[0]);
        close (pipeEnds[1]);
        execve (argv[0], argv.data(), envp.data());
        // Reached only if execve failed. _exit skips the parent's atexit handlers and stdio
        // buffers.
        _exit (127);
    }
    // The parent's write end must close, or read would never see end of file.
    close (pipeEnds[1]);
    if (pid < 0)
    {
        close (pipeEnds[0]);
        return run;
    }

    // A child that hangs is killed after two minutes and reported as ended by that signal.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (2);
    std::string output;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        pollfd readable { pipeEnds[0], POLLIN, 0 };
        // poll answers 0 on timeout. The child is killed, and waitpid below then reports SIGKILL
        // as its signal.
        if (left.count() <= 0 || poll (&readable, 1, (int) left.count()) == 0)
        {
            kill (pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const auto got = read (pipeEnds[0], buffer, sizeof (buffer));
        // 0 is end of file: every copy of the write end has closed.
        if (got <= 0)
            break;
        output.append (buffer, (std::size_t) got);
    }
    close (pipeEnds[0]);

    int status = 0;
    // Blocks until the child has ended, and reaps it.
    waitpid (pid, &status, 0);
    // When the child neither exited nor was signalled, exitCode stays -1.
    if (WIFEXITED (status))
        run.exitCode = WEXITSTATUS (status);
    else if (WIFSIGNALED (status))
        run.signal = WTERMSIG (status);
    run.output = juce::String::fromUTF8 (output.data(), (int) output.size());
    return run;
}

std::vector<ChildRun> runHostChildren (const juce::File& home, const std::vector<juce::StringArray>& plans)
{
    // Sized up front, so each thread writes only its own index and no lock is needed.
    std::vector<ChildRun> runs (plans.size());
    std::atomic<std::size_t> next { 0 };
    const auto work = [&]
    {
        // The atomic increment hands each index to exactly one thread. For example, three plans on
        // two threads give indices 0 and 1, then 2; a thread stops when it draws 3 or more.
        for (auto i = next++; i < plans.size(); i = next++)
            runs[i] = runHostChild (home, plans[i]);
    };
    std::vector<std::thread> workers;
    // usableCpus minus one workers, plus the calling thread. With one CPU, the caller runs every
    // plan alone.
    for (unsigned t = 1; t < usableCpus(); ++t)
        workers.emplace_back (work);
    work();
    for (auto& worker : workers)
        worker.join();
    return runs;
}

std::optional<int> runAsHostChild (int argc, char** argv)
{
    using namespace rsq::clap::testhost;
    // argv[1] is "--host", argv[2] the plug-in path and argv[3] the plan.
    if (argc < 4 || std::strcmp (argv[1], "--host") != 0)
        return std::nullopt;

    // Unbuffered: what was printed before a crash still reaches the parent.
    std::setvbuf (stdout, nullptr, _IONBF, 0);
    // Installed before the library loads, so an exception escaping a noexcept function anywhere in
    // the plug-in is reported.
    std::set_terminate (reportTerminate);
    ClapLibrary library (argv[2]);
    if (library.factory() == nullptr)
    {
        std::printf ("cannot load the plug-in: %s\n", library.error.c_str());
        return 2;
    }
    TestHost host;

    const juce::String plan (argv[3]);
    // Each plan checks its own argument count: 5 for an allocation index, 6 for a first and last
    // start.
    if (plan == "--refuse-init-allocation" && argc >= 5)
        return hostChildWithInitAllocationRefused (library, host, std::atoi (argv[4]));
    if (plan == "--refuse-thread-starts" && argc >= 6)
        refuseThreadStarts (std::atoi (argv[4]), std::atoi (argv[5]));
    else if (plan == "--refuse-memory-on-new-threads")
        refuseAllocationsOnNewThreads();
    else
        return 2;
    // The thread refusals are set before any instance exists, so the first read of the library
    // meets them.
    return hostChildWithFourInstances (library, host);
}
} // namespace rsq::test::refusals
