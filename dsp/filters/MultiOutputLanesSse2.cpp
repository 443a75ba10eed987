/*
 * Runs the four-wide kernel at offset 0, and again at offset 4 when lanes exceed four.
 */
#include "dsp/filters/MultiOutputLaneKernel.h"

namespace rsq::dsp
{
void multiOutputLanesSse2 (MultiOutputLaneBatch& batch, int lanes) noexcept
{
    MultiOutputLaneKernel<4> { { {}, batch, 0 } }.run();
    if (lanes > 4)
        MultiOutputLaneKernel<4> { { {}, batch, 4 } }.run();
}
} // namespace rsq::dsp
