/*
 * Steps batch lanes 0-3 with the four-wide kernel, and also lanes 4-7 when more than four lanes
 * are asked for.
 */
#include "dsp/filters/ProTptLaneKernel.h"

namespace rsq::dsp
{
void proTptLanesSse2 (ProTptLaneBatch& batch, int lanes) noexcept
{
    ProTptLaneKernel<4> { { {}, batch, 0 } }.run();
    if (lanes > 4)
        ProTptLaneKernel<4> { { {}, batch, 4 } }.run();
}
} // namespace rsq::dsp
