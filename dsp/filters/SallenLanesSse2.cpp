/*
 * Runs the Sallen kernel four lanes at a time, with a second pass only when more than four lanes
 * are in use.
 */
#include "dsp/filters/SallenLaneKernel.h"

namespace rsq::dsp
{
void sallenLanesSse2 (SallenLaneBatch& batch, int lanes) noexcept
{
    SallenLaneKernel<4> { { {}, batch, 0 } }.run();
    if (lanes > 4)
        SallenLaneKernel<4> { { {}, batch, 4 } }.run();
}
} // namespace rsq::dsp
