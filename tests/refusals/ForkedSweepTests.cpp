// The sweeps' own reporting: a refusal whose child fails, crashes or hangs must reach the test with
// its k, or a sweep could pass over what it was written to find.

#include "ForkedSweep.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>

using namespace rsq::test::refusals;

TEST (ForkedSweep, NamesEachChildThatFailedCrashedOrHungAndStopsWhereTheCallEnded)
{
    const auto endings = sweepForked (
        [] (long k)
        {
            switch (k)
            {
                case 3: return childChecksFail;
                case 4: std::abort();
                case 5: pause(); return childChecksHold;
                case 7: return childNotReached;
                default: return childChecksHold;
            }
        },
        { 1, 2, 3, 4, 5, 6, 7, 8 }, 1);
    EXPECT_EQ (endings.refused, 6);
    EXPECT_EQ (endings.failing, std::vector<long> { 3 });
    ASSERT_EQ (endings.crashed.size(), 1u);
    EXPECT_EQ (endings.crashed[0], (std::pair<long, int> { 4, SIGABRT }));
    EXPECT_EQ (endings.timedOut, std::vector<long> { 5 });
}

TEST (ForkedSweep, ASampleTakesBothEndsAndEveryTwentiethBetween)
{
    const auto sample = refusalPoints (1000, Coverage::sample);
    ASSERT_EQ (sample.size(), 200u + 30u + 200u);
    EXPECT_EQ (sample[199], 200);
    EXPECT_EQ (sample[200], 220);
    EXPECT_EQ (sample[229], 800);
    EXPECT_EQ (sample[230], 801);
    EXPECT_EQ (sample.back(), 1000);
    EXPECT_EQ (refusalPoints (300, Coverage::sample).size(), 300u);
    EXPECT_EQ (refusalPoints (1000, Coverage::every).size(), (std::size_t) ((1000 + everyRefusal - 1) / everyRefusal));
}
