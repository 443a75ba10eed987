/*
 * Builds the four-lane kernel and runs a batch through it, four lanes per pass.
 */
#include "dsp/filters/LadderLaneKernel.h"

namespace rsq::dsp
{
void ladderLanesSse2 (LadderLaneBatch& batch, int lanes) noexcept
{
    LadderLaneKernel<4> { { {}, batch, 0 } }.run();
    if (lanes > 4)
        LadderLaneKernel<4> { { {}, batch, 4 } }.run();
}
} // namespace rsq::dsp
