/*
 * Runs the four-lane kernel, which covers eight slots in two halves.
 */
#include "dsp/osc/StackLaneKernel.h"

namespace rsq::dsp
{
void stepStackLanesSse2 (const StackLaneStep& step, float* values) noexcept
{
    StackLaneKernel<4>::run (step, values);
}
} // namespace rsq::dsp
