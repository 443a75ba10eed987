/*
 * Runs the OTA SVF 18 lane kernel four lanes wide, with a second pass from 4 when more than four
 * lanes are filled.
 */
#include "dsp/filters/OtaSvfLaneKernel.h"

namespace rsq::dsp
{
void otaSvfLanesSse2 (OtaSvfLaneBatch& batch, int lanes) noexcept
{
    OtaSvfLaneKernel<4> { { { {}, batch, 0 } } }.run();
    if (lanes > 4)
        OtaSvfLaneKernel<4> { { { {}, batch, 4 } } }.run();
}
} // namespace rsq::dsp
