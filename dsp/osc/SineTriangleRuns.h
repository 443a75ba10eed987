#pragma once

namespace rsq::dsp
{
// The Sine and Triangle waves over a run of n phases at one increment, four samples at a time;
// out[i] is exactly renderWave's sample of that wave at p[i].
void sineWaveRun (const float* p, float* out, int n, float inc, float morph);
void triangleWaveRun (const float* p, float* out, int n, float inc, float morph);
} // namespace rsq::dsp
