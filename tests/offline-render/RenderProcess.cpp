#include "RenderProcess.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

RenderRun runRenderer (const juce::StringArray& args, const juce::File& workingFolder, int interruptAfterMs)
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
        const rlimit memory { 4ul << 30, 4ul << 30 };
        setrlimit (RLIMIT_AS, &memory);
        execv (pointers[0], pointers.data());
        _exit (127);
    }
    if (pid > 0 && interruptAfterMs >= 0)
    {
        usleep (static_cast<useconds_t> (interruptAfterMs) * 1000);
        kill (pid, SIGINT);
    }
    RenderRun run;
    int status = 0;
    rusage usage {};
    if (pid > 0 && wait4 (pid, &status, 0, &usage) == pid)
    {
        run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        run.peakMemoryKb = usage.ru_maxrss;
    }
    run.out = outFile.getFile().loadFileAsString().toStdString();
    run.err = errFile.getFile().loadFileAsString().toStdString();
    return run;
}
