/*
 * Runs the four-wide Diode SVF kernel from lane 0, and from lane 4 past four lanes.
 */
#include "dsp/filters/DiodeSvfLaneKernel.h"

namespace rsq::dsp
{
void diodeSvfLanesSse2 (DiodeSvfLaneBatch& batch, int lanes) noexcept
{
    DiodeSvfLaneKernel<4> { { { {}, batch, 0 } } }.run();
    if (lanes > 4)
        DiodeSvfLaneKernel<4> { { { {}, batch, 4 } } }.run();
}
} // namespace rsq::dsp
