#pragma once

namespace rsq::dsp
{
// analogSaw over a run of n phases at one increment, four samples at a time: out[i] is exactly
// analogSaw (p[i], inc, brightness, k). Everything that depends on the increment alone (the
// partial fades, the mip level) is worked out once.
void analogSawRun (const float* p, float* out, int n, float inc, float brightness, float k) noexcept;
} // namespace rsq::dsp
