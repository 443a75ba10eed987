#include "presets/ParallelReads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

using rsq::presets::readInParallel;

// Reading in order would stop at the first failing item: that failure is the one reported, after
// every item before it has been read, however the items fell to the threads.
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
    for (const auto& c : cases)
    {
        for (int round = 0; round < 20; ++round)
        {
            std::vector<std::atomic<bool>> read (c.count);
            std::string reported;
            try
            {
                readInParallel (c.count, c.perThread, [&] (std::size_t i)
                                {
                                    for (const auto failing : c.failing)
                                        if (i == failing)
                                            throw std::runtime_error (std::to_string (i));
                                    read[i] = true;
                                });
            }
            catch (const std::runtime_error& e)
            {
                reported = e.what();
            }
            const auto first = *std::min_element (c.failing.begin(), c.failing.end());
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
