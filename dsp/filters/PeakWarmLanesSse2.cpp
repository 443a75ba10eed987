/*
 * Runs the Peak Warm lane kernel four lanes wide, again from 4 when more than four lanes are
 * filled.
 */
#include "dsp/filters/PeakWarmLaneKernel.h"

namespace rsq::dsp
{
void peakWarmLanesSse2 (PeakWarmLaneBatch& batch, int lanes) noexcept
{
    PeakWarmLaneKernel<4> { { { {}, batch, 0 } } }.run();
    if (lanes > 4)
        PeakWarmLaneKernel<4> { { { {}, batch, 4 } } }.run();
}
} // namespace rsq::dsp
