// Built for AVX2 (without fused multiply-add, so the lanes keep the scalar rounding); called only
// where the processor reports AVX2.
#pragma GCC target("avx2")

#include "dsp/filters/OtaHpLaneKernel.h"

namespace rsq::dsp
{
void otaHpLanesAvx2 (OtaHpLaneBatch& batch) noexcept
{
    OtaHpLaneKernel<8> { { { {}, batch, 0 } } }.run();
}
} // namespace rsq::dsp
