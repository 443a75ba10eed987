// Built for AVX2 (without fused multiply-add, so the lanes keep the scalar rounding); called only
// where the processor reports AVX2.
#pragma GCC target("avx2")

#include "dsp/filters/SallenLaneKernel.h"

namespace rsq::dsp
{
void sallenLanesAvx2 (SallenLaneBatch& batch) noexcept
{
    SallenLaneKernel<8> { { {}, batch, 0 } }.run();
}
} // namespace rsq::dsp
