#include "ForkedSweep.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <thread>

namespace rsq::test::refusals
{
SweepEndings sweepForked (const std::function<int (long)>& child, const std::function<long (long)>& next)
{
    const auto parallel = std::max (1u, std::thread::hardware_concurrency());
    std::map<pid_t, long> running;
    std::map<long, int> exits, signals;
    long k = 1, end = std::numeric_limits<long>::max();
    std::fflush (nullptr);
    for (;;)
    {
        while (running.size() < parallel && k < end)
        {
            const pid_t pid = fork();
            if (pid == 0)
            {
                const int answer = child (k);
                std::fflush (nullptr);
                _exit (answer);
            }
            if (pid < 0)
            {
                ADD_FAILURE() << "fork failed";
                break;
            }
            running[pid] = k;
            k = next (k);
        }
        if (running.empty())
            break;
        int status = 0;
        const pid_t pid = waitpid (-1, &status, 0);
        const auto found = running.find (pid);
        if (found == running.end())
            continue;
        const auto finished = found->second;
        running.erase (found);
        if (WIFEXITED (status))
        {
            exits[finished] = WEXITSTATUS (status);
            if (WEXITSTATUS (status) == childNotReached)
                end = std::min (end, finished);
        }
        else
        {
            signals[finished] = WTERMSIG (status);
        }
    }

    SweepEndings endings;
    for (const auto& [refused, code] : exits)
        if (refused < end)
        {
            ++endings.refused;
            if (code != childChecksHold)
                endings.failing.push_back (refused);
        }
    for (const auto& [refused, signal] : signals)
        if (refused < end)
        {
            ++endings.refused;
            endings.crashed.emplace_back (refused, signal);
        }
    return endings;
}
} // namespace rsq::test::refusals
