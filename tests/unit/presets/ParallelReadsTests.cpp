#include "presets/ParallelReads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using rsq::presets::readInParallel;

// Reading in order would stop at the first failing item: that failure is the one reported, after
// every item before it has been read, however the items fell to the threads. The first failing
// item is held until a later one has failed on another thread, so a failure that merely came first
// in time is never the one reported.
TEST (ParallelReads, TheFirstFailureInItemOrderReachesTheCallerAfterEveryEarlierItemIsRead)
{
    // clang-format off
    const struct { std::size_t count; std::size_t perThread; std::vector<std::size_t> failing; } cases[] = {
        { 64, 1, { 20, 45 } },
        { 64, 1, { 63, 0 } },
        { 64, 8, { 40, 41, 42 } },
        { 3,  8, { 1 } },   // one thread: the calling thread alone
    };
    // clang-format on
    const bool severalThreads = std::thread::hardware_concurrency() >= 2;
    for (const auto& c : cases)
    {
        const auto first = *std::min_element (c.failing.begin(), c.failing.end());
        const bool holdFirst = severalThreads && c.failing.size() > 1;
        for (int round = 0; round < 5; ++round)
        {
            std::vector<std::atomic<bool>> read (c.count);
            std::atomic<bool> laterFailed { false };
            std::string reported;
            try
            {
                readInParallel (c.count, c.perThread, [&] (std::size_t i)
                                {
                                    if (i == first && holdFirst)
                                    {
                                        // Its own thread is held; the others read on to a later
                                        // failing item. The pause lets that failure be taken in.
                                        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (10);
                                        while (! laterFailed && std::chrono::steady_clock::now() < giveUp)
                                            std::this_thread::yield();
                                        std::this_thread::sleep_for (std::chrono::milliseconds (50));
                                    }
                                    for (const auto failing : c.failing)
                                        if (i == failing)
                                        {
                                            if (i != first)
                                                laterFailed = true;
                                            throw std::runtime_error (std::to_string (i));
                                        }
                                    read[i] = true;
                                });
            }
            catch (const std::runtime_error& e)
            {
                reported = e.what();
            }
            if (holdFirst)
                ASSERT_TRUE (laterFailed.load()) << "no later item failed while the first was held";
            ASSERT_EQ (reported, std::to_string (first));
            for (std::size_t i = 0; i < first; ++i)
                ASSERT_TRUE (read[i].load()) << i;
        }
    }
}

TEST (ParallelReads, EveryItemIsReadOnceWithoutAFailure)
{
    for (const std::size_t count : { 0u, 1u, 7u, 100u })
    {
        std::vector<std::atomic<int>> reads (count);
        readInParallel (count, 2, [&] (std::size_t i) { ++reads[i]; });
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ (reads[i].load(), 1) << i;
    }
}
