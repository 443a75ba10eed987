// Built for AVX2 (without fused multiply-add, so the lanes keep the scalar rounding); called only
// where the processor reports AVX2.
#pragma GCC target("avx2")

#include "dsp/filters/Ms20LaneKernel.h"

namespace rsq::dsp
{
void ms20LanesAvx2 (Ms20LaneBatch& batch) noexcept
{
    Ms20LaneKernel<8> { { {}, batch, 0 } }.run();
}
} // namespace rsq::dsp
