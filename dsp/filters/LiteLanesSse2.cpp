/*
 * Runs the four-wide Lite kernel on lanes 0 to 3, then on 4 to 7 when lanes exceeds four.
 */
#include "dsp/filters/LiteLaneKernel.h"

namespace rsq::dsp
{
void liteLanesSse2 (LiteLaneBatch& batch, int lanes) noexcept
{
    LiteLaneKernel<4> { { {}, batch, 0 } }.run();
    if (lanes > 4)
        LiteLaneKernel<4> { { {}, batch, 4 } }.run();
}
} // namespace rsq::dsp
