#pragma once

namespace rsq::dsp
{
// One stereo frame as it travels between oscillators, insert, filters, effects rack and output
// stage: passed by value, left then right.
struct StereoSample
{
    float left = 0.0f;
    float right = 0.0f;
};
} // namespace rsq::dsp
