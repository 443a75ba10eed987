/*
 * Runs the MS20 lane kernel on four lanes, then on lanes four to seven as well when more than four
 * are in use.
 */
#include "dsp/filters/Ms20LaneKernel.h"

namespace rsq::dsp
{
void ms20LanesSse2 (Ms20LaneBatch& batch, int lanes) noexcept
{
    Ms20LaneKernel<4> { { {}, batch, 0 } }.run();
    if (lanes > 4)
        Ms20LaneKernel<4> { { {}, batch, 4 } }.run();
}
} // namespace rsq::dsp
