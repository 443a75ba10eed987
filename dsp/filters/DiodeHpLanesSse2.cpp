/*
 * Runs the four-lane kernel on lanes 0 to 3, then on 4 to 7 when lanes exceeds 4.
 */
#include "dsp/filters/DiodeHpLaneKernel.h"

namespace rsq::dsp
{
void diodeHpLanesSse2 (DiodeHpLaneBatch& batch, int lanes) noexcept
{
    DiodeHpLaneKernel<4> { { { {}, batch, 0 } } }.run();
    if (lanes > 4)
        DiodeHpLaneKernel<4> { { { {}, batch, 4 } } }.run();
}
} // namespace rsq::dsp
