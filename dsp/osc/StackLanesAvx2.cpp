// Built for AVX2 (without fused multiply-add, so the lanes keep the scalar rounding); called only
// where the processor reports AVX2.
#pragma GCC target("avx2")

#include "dsp/osc/StackLaneKernel.h"

namespace rsq::dsp
{
void stepStackLanesAvx2 (const StackLaneStep& step, float* values) noexcept
{
    StackLaneKernel<8>::run (step, values);
}
} // namespace rsq::dsp
