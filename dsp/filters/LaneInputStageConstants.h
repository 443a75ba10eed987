#pragma once

// The input stage's lane constants, each the shape's own number: nine slots from `k` on, in the order
// gain, pre-gain, offset, even drive, bias, post-gain, clean, drive lift, loss, which every lane
// kernel with this input stage keeps.
namespace rsq::dsp
{
struct InputStageShape;

void putInputStageConstants (float* k, const InputStageShape& stage) noexcept;
} // namespace rsq::dsp
