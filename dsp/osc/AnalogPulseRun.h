#pragma once

namespace rsq::dsp
{
// analogPulse over a run of n phases at one increment, four samples at a time: out[i] is exactly
// analogPulse (p[i], inc, width, brightness, k). The lanes cover the table forms (k > 0 with a
// width that picks the square or the 0.36 pulse table); other settings keep to the scalar code.
// The band-limited level mipSquareOrPulse (p, inc, width, k) reads for any phase, or null where it
// takes the PolyBLEP form instead.
const float* pulseTableFor (float width, float k, float inc) noexcept;

void analogPulseRun (const float* p, float* out, int n, float inc, float width, float brightness, float k) noexcept;
} // namespace rsq::dsp
