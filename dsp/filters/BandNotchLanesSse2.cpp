/*
 * Runs an eight-lane batch as two four-lane halves, the upper only above four lanes.
 */
#include "dsp/filters/BandNotchLaneKernel.h"

namespace rsq::dsp
{
void bandNotchLanesSse2 (BandNotchLaneBatch& batch, int lanes) noexcept
{
    BandNotchLaneKernel<4> { { { {}, batch, 0 } } }.run();
    if (lanes > 4)
        BandNotchLaneKernel<4> { { { {}, batch, 4 } } }.run();
}
} // namespace rsq::dsp
