/*
 * Runs each allocation refusal in its own forked child, so a crash, hang or failed check ends only
 * that child and the parent stays unchanged. refusalPoints picks which allocations to refuse.
 * sweepForked keeps up to one child per usable CPU running, reaps them, kills any past its
 * deadline, and sorts each ending into a SweepEndings. expectEveryChildHeld prints those endings
 * and turns them into test failures. countInForkedChild measures a count in a child, so whatever
 * the counted call changes stays in that child.
 */
#include "ForkedSweep.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <thread>

namespace rsq::test::refusals
{
// Every coverage steps by everyRefusal. Sample coverage takes each point in the first and last
// sampleEndPoints and strides by sampleStep in between, clamped so the tail's first point is never
// skipped. For example, total 10, end points 2 and step 4 give 1, 2, 6, 9, 10.
std::vector<long> refusalPoints (long total, Coverage coverage)
{
    std::vector<long> points;
    for (long k = 1; k <= total;)
    {
        points.push_back (k);
        if (coverage == Coverage::every)
            k += everyRefusal;
        else if (k < sampleEndPoints || k > total - sampleEndPoints)
            ++k;
        else
            k = std::min (k + sampleStep, total - sampleEndPoints + 1);
    }
    return points;
}

// The affinity mask can allow fewer CPUs than the machine has; hardware_concurrency may return 0,
// hence the floor of 1.
unsigned usableCpus()
{
    cpu_set_t set;
    CPU_ZERO (&set);
    if (sched_getaffinity (0, sizeof (set), &set) == 0)
        return (unsigned) std::max (1, CPU_COUNT (&set));
    return std::max (1u, std::thread::hardware_concurrency());
}

// Answers -1 if the mapping fails, the fork fails, or the child does not exit with status 0.
long countInForkedChild (const std::function<long()>& count)
{
    // Shared with the child: a count does not fit an exit code.
    auto* shared = static_cast<std::atomic<long>*> (
        mmap (nullptr, sizeof (std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED)
        return -1;
    new (shared) std::atomic<long> (-1);
    // Flushing before the fork keeps buffered output from being written once by each process.
    std::fflush (nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        shared->store (count());
        std::fflush (nullptr);
        // _exit skips static destructors and atexit handlers, so the child does not run the
        // parent's teardown on its copy.
        _exit (0);
    }
    int status = 0;
    const bool exited = pid > 0 && waitpid (pid, &status, 0) == pid && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    const long counted = exited ? shared->load() : -1;
    munmap (shared, sizeof (std::atomic<long>));
    return counted;
}

// Once a child exits with childNotReached, end drops to its point: no later point is started, and
// endings at or past end are left out of the result.
SweepEndings sweepForked (const std::function<int (long)>& child, const std::vector<long>& points, int limitSeconds)
{
    using Clock = std::chrono::steady_clock;
    struct Running
    {
        long k;
        Clock::time_point deadline;
    };
    const auto parallel = usableCpus();
    std::map<pid_t, Running> running;
    std::map<long, int> exits, signals;
    std::vector<long> killed;
    auto end = std::numeric_limits<long>::max();
    std::size_t next = 0;
    std::fflush (nullptr);
    for (;;)
    {
        while (running.size() < parallel && next < points.size() && points[next] < end)
        {
            const auto k = points[next++];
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
            running[pid] = { k, Clock::now() + std::chrono::seconds (limitSeconds) };
        }
        if (running.empty())
            break;

        int status = 0;
        // WNOHANG lets the loop check deadlines between reaps instead of blocking on a hung child.
        const pid_t pid = waitpid (-1, &status, WNOHANG);
        if (pid <= 0)
        {
            // Nothing ended yet: a child past its time is killed, and reported once it is reaped.
            const auto now = Clock::now();
            for (auto& [runningPid, started] : running)
                if (now > started.deadline)
                {
                    kill (runningPid, SIGKILL);
                    killed.push_back (started.k);
                    // With the deadline at its maximum, the child is killed and recorded only
                    // once.
                    started.deadline = Clock::time_point::max();
                }
            std::this_thread::sleep_for (std::chrono::microseconds (500));
            continue;
        }
        const auto found = running.find (pid);
        // A pid that is not in the map is not one of this sweep's children and is skipped.
        if (found == running.end())
            continue;
        const auto finished = found->second.k;
        running.erase (found);
        if (WIFEXITED (status))
        {
            exits[finished] = WEXITSTATUS (status);
            // A child that exits this way never reached its refusal, so no later point would reach
            // one either.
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
            // A signal on a child killed for its time counts as a hang; any other signal counts as
            // a crash.
            if (std::find (killed.begin(), killed.end(), refused) != killed.end())
                endings.timedOut.push_back (refused);
            else
                endings.crashed.emplace_back (refused, signal);
        }
    return endings;
}

void expectEveryChildHeld (const char* call, const SweepEndings& endings, const char* failing)
{
    std::cout << "[ note ] " << call << ": " << endings.refused << " allocations refused, " << endings.failing.size() << " where "
              << failing << ", " << endings.crashed.size() << " ended the process, " << endings.timedOut.size() << " hung\n";
    for (const auto k : endings.failing)
        ADD_FAILURE() << call << ", allocation " << k << " refused: " << failing;
    for (const auto& [k, signal] : endings.crashed)
        ADD_FAILURE() << call << ", allocation " << k << " refused: ended by signal " << signal;
    for (const auto k : endings.timedOut)
        ADD_FAILURE() << call << ", allocation " << k << " refused: still running after " << childTimeLimitSeconds
                      << " s, killed";
}
} // namespace rsq::test::refusals
