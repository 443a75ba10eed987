#pragma once

namespace rsq::dsp
{
// Bright Saw, Soft Wide Saw, Reece Saw and Pluck Saw over a run of n phases (n at most waveRunMaxSamples) at
// one increment, built on the run forms of analogSaw and analogPulse; out[i] is exactly
// renderWave's sample of that wave at p[i].
void brightSawWaveRun (const float* p, float* out, int n, float inc, float morph);
void softWideSawWaveRun (const float* p, float* out, int n, float inc, float morph);
void reeceSawWaveRun (const float* p, float* out, int n, float inc, float morph);
void pluckSawWaveRun (const float* p, float* out, int n, float inc, float morph);
} // namespace rsq::dsp
