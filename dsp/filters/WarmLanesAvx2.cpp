// Built for AVX2 (without fused multiply-add, so the lanes keep the scalar rounding); called only
// where the processor reports AVX2.
#pragma GCC target("avx2")

#include "dsp/filters/WarmLaneKernel.h"

namespace rsq::dsp
{
void warmLanesAvx2 (WarmLaneBatch& batch) noexcept
{
    WarmLaneKernel<8> { { {}, batch, 0 } }.run();
}
} // namespace rsq::dsp
