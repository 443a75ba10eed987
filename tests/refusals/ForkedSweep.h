#pragma once

// Refusing allocation k of one call, for k in turn, each in a forked copy of this process: a fork
// starts from what this process holds, so every k meets the same state, and whatever a refusal
// breaks, a crash or a hang included, stays in its child.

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
    std::vector<long> timedOut;                // killed after their time limit
};

// A child normally ends within milliseconds; one still running after this long is taken to hang.
constexpr int childTimeLimitSeconds = 120;

// Which refusals a sweep tries. The default suite takes a sample that reaches both ends of a call
// and its middle; the exhaustive run (ctest label "exhaustive") tries every one.
enum class Coverage
{
    sample,
    every
};

// The refusals tried of a call that makes total allocations: with Coverage::every each of them (every
// everyRefusal-th in a sanitizer build); with Coverage::sample the first and the last
// sampleEndPoints, and every sampleStep-th between.
constexpr long sampleEndPoints = 200, sampleStep = 20;
std::vector<long> refusalPoints (long total, Coverage coverage);

// The step between refusals where every one would be tried: forking a sanitizer build's process
// costs far more (its shadow memory), so those builds try every seventh.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long everyRefusal = 7;
#else
constexpr long everyRefusal = 1;
#endif

// The CPUs this process may run on (as nproc counts them), not those the machine has: a run pinned
// to two cores must not start eight children at once.
unsigned usableCpus();

// What count gives in a forked child (so this process's state stays as it was), or -1 when the child
// failed to tell.
long countInForkedChild (const std::function<long()>& count);

// child (k) for each k of points, in that order, as many at once as usableCpus. A child answering
// childNotReached ends the sweep: no k from there on counts. A child still running after
// limitSeconds is killed and counted as timed out.
SweepEndings sweepForked (const std::function<int (long k)>& child, const std::vector<long>& points,
                          int limitSeconds = childTimeLimitSeconds);

// Prints what a sweep of that call found, and fails the test for each child that did not hold, with
// its k: failing says what its checks found ("the lists differ from the files").
void expectEveryChildHeld (const char* call, const SweepEndings& endings, const char* failing);
} // namespace rsq::test::refusals
