#pragma once

// Refusing allocation k of one call, for k in turn, each in a forked copy of this process: a fork
// starts from what this process holds, so every k meets the same state, and whatever a refusal
// breaks, a crash included, stays in its child.

#include <functional>
#include <utility>
#include <vector>

namespace rsq::test::refusals
{
// A child's answers: what it checked holds, does not hold, or the call made fewer than k
// allocations (the sweep ends there).
constexpr int childChecksHold = 0, childChecksFail = 1, childNotReached = 3;

struct SweepEndings
{
    int refused = 0; // children whose call met its refusal
    std::vector<long> failing;
    std::vector<std::pair<long, int>> crashed; // k, signal
};

// The step between refusals where every one would be tried: forking a sanitizer build's process
// costs far more (its shadow memory), so those builds try every seventh.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long everyRefusal = 7;
#else
constexpr long everyRefusal = 1;
#endif

// child (k) for k = 1, then next (k), ..., until a child answers childNotReached; as many at once
// as the machine has cores.
SweepEndings sweepForked (const std::function<int (long k)>& child, const std::function<long (long k)>& next);
} // namespace rsq::test::refusals
