#pragma once

namespace rsq::dsp
{
// Glass and Metallic, sums of faded sine partials, over a run of n phases at one increment, four
// samples at a time; out[i] is exactly renderWave's sample of that wave at p[i].
void glassWaveRun (const float* p, float* out, int n, float inc, float morph);
void metallicWaveRun (const float* p, float* out, int n, float inc, float morph);
} // namespace rsq::dsp
