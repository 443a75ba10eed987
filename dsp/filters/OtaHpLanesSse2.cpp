/*
 * Runs the four-wide OTA HP kernel at offset 0, and at offset 4 when lanes exceed four.
 */
#include "dsp/filters/OtaHpLaneKernel.h"

namespace rsq::dsp
{
void otaHpLanesSse2 (OtaHpLaneBatch& batch, int lanes) noexcept
{
    OtaHpLaneKernel<4> { { { {}, batch, 0 } } }.run();
    if (lanes > 4)
        OtaHpLaneKernel<4> { { { {}, batch, 4 } } }.run();
}
} // namespace rsq::dsp
