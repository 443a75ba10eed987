/*
 * Chooses the lane width once, during static initialisation, by asking the processor about AVX2,
 * and sends each step to the matching kernel.
 */
#include "dsp/osc/StackLanes.h"

namespace rsq::dsp
{
namespace
{
const StackLaneSet startUpLaneSet = [] {
    // The CPU feature data must be initialised before the supports query, since this runs at
    // static-initialisation time.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") ? StackLaneSet::avx2 : StackLaneSet::sse2;
}();
} // namespace

StackLaneSet widestStackLaneSet() noexcept { return startUpLaneSet; }

void stepStackLanes (StackLaneSet set, const StackLaneStep& step, float* values) noexcept
{
    if (set == StackLaneSet::avx2)
        stepStackLanesAvx2 (step, values);
    else
        stepStackLanesSse2 (step, values);
}
} // namespace rsq::dsp
