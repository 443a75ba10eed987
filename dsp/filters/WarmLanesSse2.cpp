/*
 * Runs the warm lane kernel four lanes wide, and a second pass covers lanes four to seven when the
 * batch holds more than four.
 */
#include "dsp/filters/WarmLaneKernel.h"

namespace rsq::dsp
{
void warmLanesSse2 (WarmLaneBatch& batch, int lanes) noexcept
{
    WarmLaneKernel<4> { { {}, batch, 0 } }.run();
    if (lanes > 4)
        WarmLaneKernel<4> { { {}, batch, 4 } }.run();
}
} // namespace rsq::dsp
