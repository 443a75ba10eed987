/*
 * Copies an input stage shape's fields unchanged into nine consecutive float slots starting at k.
 */
#include "dsp/filters/LaneInputStageConstants.h"

#include "dsp/filters/FilterVoicing.h"

namespace rsq::dsp
{
// The caller must give k room for nine floats; nothing checks the size or writes past k[8].
void putInputStageConstants (float* k, const InputStageShape& stage) noexcept
{
    k[0] = stage.gain;
    k[1] = stage.preGain;
    k[2] = stage.offset;
    k[3] = stage.evenDrive;
    k[4] = stage.bias;
    k[5] = stage.postGain;
    k[6] = stage.clean;
    k[7] = stage.driveLift;
    k[8] = stage.loss;
}
} // namespace rsq::dsp
