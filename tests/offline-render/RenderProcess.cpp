#include "RenderProcess.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace
{
constexpr unsigned long memoryLimitMb = 4096;

// The renderer's environment. Under AddressSanitizer the renderer reserves terabytes of address
// space for its shadow memory at start, so an address-space limit would stop it before main; the
// sanitizer's own resident-memory limit takes that limit's place.
std::vector<std::string> rendererEnvironment()
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
        variables.emplace_back (*variable);
#if defined(__SANITIZE_ADDRESS__)
    const auto limit = ":hard_rss_limit_mb=" + std::to_string (memoryLimitMb);
    const auto options = std::find_if (variables.begin(), variables.end(),
                                       [] (const std::string& v) { return v.rfind ("ASAN_OPTIONS=", 0) == 0; });
    if (options != variables.end())
        *options += limit;
    else
        variables.push_back ("ASAN_OPTIONS=" + limit);
#endif
    return variables;
}
} // namespace

RenderRun runRenderer (const juce::StringArray& args, const juce::File& workingFolder,
                       const std::function<bool()>& interruptWhen)
{
    // Output goes to files outside the working folder, so the test sees every file the run leaves.
    const juce::TemporaryFile outFile, errFile;
    std::vector<std::string> argv { RSQ_RENDER_PROGRAM };
    for (const auto& a : args)
        argv.push_back (a.toStdString());
    std::vector<char*> pointers;
    for (auto& a : argv)
        pointers.push_back (a.data());
    pointers.push_back (nullptr);
    auto environment = rendererEnvironment();
    std::vector<char*> environmentPointers;
    for (auto& variable : environment)
        environmentPointers.push_back (variable.data());
    environmentPointers.push_back (nullptr);

    const auto outPath = outFile.getFile().getFullPathName().toStdString();
    const auto errPath = errFile.getFile().getFullPathName().toStdString();
    const auto folder = workingFolder.getFullPathName().toStdString();
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int out = open (outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open (errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2 (out, 1) < 0 || dup2 (err, 2) < 0 || chdir (folder.c_str()) != 0)
            _exit (127);
        // A renderer that hangs or reads without end is stopped rather than stalling the suite or
        // filling the machine's memory (the alarm and the limit survive exec).
        alarm (120);
#if ! defined(__SANITIZE_ADDRESS__)
        const rlimit memory { memoryLimitMb << 20, memoryLimitMb << 20 };
        setrlimit (RLIMIT_AS, &memory);
#endif
        execve (pointers[0], pointers.data(), environmentPointers.data());
        _exit (127);
    }
    RenderRun run;
    int status = 0;
    rusage usage {};
    pid_t ended = 0;
    if (pid > 0 && interruptWhen)
    {
        // The alarm above ends a renderer that never gets as far as interruptWhen waits for.
        while ((ended = wait4 (pid, &status, WNOHANG, &usage)) == 0 && ! interruptWhen())
            usleep (5000);
        if (ended == 0)
            kill (pid, SIGINT);
    }
    if (pid > 0 && ended == 0)
        ended = wait4 (pid, &status, 0, &usage);
    if (pid > 0 && ended == pid)
    {
        run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        run.peakMemoryKb = usage.ru_maxrss;
    }
    run.out = outFile.getFile().loadFileAsString().toStdString();
    run.err = errFile.getFile().loadFileAsString().toStdString();
    return run;
}
